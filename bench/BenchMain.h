#pragma once

// The main of every benchmark executable: offscreen unless told otherwise, settings in a folder of the run's
// own, and fonts loaded before any figure is measured.

#include <QApplication>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace benchmain {

// tearDown runs before the application ends: benchmarks that keep a window for several rows free it there.
inline int run(int argc, char** argv, void (*registerBenchmarks)() = nullptr, void (*tearDown)() = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    {
        // Whoever shows text first loads the font database; no figure should carry that.
        QTextEdit warmUp;
        warmUp.setPlainText(QStringLiteral("warm up"));
        warmUp.show();
        QApplication::processEvents();
    }
    if (registerBenchmarks)
        registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    return 0;
}

} // namespace benchmain
