// Printing to PDF: the Print command and PrintRTF alone on a 100-page document, and PrintRTF on large
// generated documents, against Qt's own QTextDocument::print of the same document, measured in the same run.
#include "BenchEditor.h"
#include "BenchMain.h"
#include "GeneratedDocument.h"
#include "platform/runtime/Printer.h"
#include "print/PrintRTF.h"

#include <QAction>
#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

// Paragraphs of a few wrapped lines each, about 100 Letter pages with one-inch margins.
QString hundredPages() {
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again. ");
    QStringList paragraphs;
    for (int i = 0; i < 1890; ++i)
        paragraphs << QStringLiteral("%1. ").arg(i + 1) + sentence.repeated(3 + i % 5);
    return paragraphs.join(QStringLiteral("\r\n"));
}

int pageCount(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    const auto match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info.readAllStandardOutput());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

struct Fixture {
    QTemporaryDir scratch;
    QString pdf = scratch.filePath(QStringLiteral("out.pdf"));

    platform::PrinterTarget target() const {
        platform::PrinterTarget t;
        t.pdfFile = pdf;
        return t;
    }
};

void BM_Print_zendry(benchmark::State& state) {
    Fixture f;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    app::EditorServices services;
    services.printer = f.target();
    const auto editor = benchsupport::loadedEditor(std::move(services));
    editor->txtEdit().setFontName(QStringLiteral("Arial")); // the design font, as in the other figures
    editor->txtEdit().setFontSize(9);
    editor->txtEdit().setText(hundredPages());
    QAction* print = editor->menuItem(QStringLiteral("mnuPrint"));
    for (auto _ : state)
        print->trigger();
    state.counters["pages"] = pageCount(f.pdf);
}

void BM_PrintRTF_zendry(benchmark::State& state) {
    Fixture f;
    benchsupport::EditorControl control;
    control.box.setText(hundredPages());
    print::PrintState printState;
    for (auto _ : state)
        print::PrintRTF(printState, f.target(), control.box, 1440, 1440, 1440, 1440);
    state.counters["pages"] = pageCount(f.pdf);
}

// PrintRTF of a large generated document, in megabytes.
void BM_PrintRTF_large(benchmark::State& state) {
    Fixture f;
    benchsupport::EditorControl control;
    control.box.setFontName(QStringLiteral("Arial"));
    control.box.setFontSize(9);
    control.box.setText(benchtext::generatedDocument(state.range(0) * benchtext::kMB));
    print::PrintState printState;
    for (auto _ : state)
        print::PrintRTF(printState, f.target(), control.box, 1440, 1440, 1440, 1440);
    state.counters["pages"] = pageCount(f.pdf);
}

void printFloor(benchmark::State& state, const QString& text) {
    Fixture f;
    benchsupport::EditorControl control; // the same document, font included
    control.box.setText(text);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(f.pdf);
        // Qt's print adds 2 cm (75 pixels at 96 dpi) inside the printer's margins: one inch in all.
        const qreal margin = 72 - 75 * 72 / 96.0;
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
        control.box.document()->print(&printer);
    }
    state.counters["pages"] = pageCount(f.pdf);
}

void BM_Print_floor(benchmark::State& state) {
    printFloor(state, hundredPages());
}

// Qt's print of 5 MB only: at 50 MB its layout, in printer pixels, runs past the range of its coordinates
// and prints a fraction of the pages.
void BM_Print_floor_large(benchmark::State& state) {
    printFloor(state, benchtext::generatedDocument(state.range(0) * benchtext::kMB));
}

} // namespace

BENCHMARK(BM_Print_zendry)->Name("BM_Print/zendry/100pages")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRTF_zendry)->Name("BM_PrintRTF/zendry/100pages")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRTF_large)
    ->Name("BM_PrintRTF/zendry")
    ->Arg(5)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Print_floor_large)->Name("BM_Print/floor")->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Print_floor)->Name("BM_Print/floor/100pages")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchmain::run(argc, argv);
}
