// Peak resident memory (VmHWM) of printing a 50 MB document to PDF: `print_memory_bench print` holds the
// document in the editor control and prints it through PrintRTF, `print_memory_bench open` only holds it.
// Each prints "peak_rss_kb: N".
#include "BenchEditor.h"
#include "GeneratedDocument.h"

#include "platform/runtime/PrinterTarget.h"
#include "print/PrintRTF.h"
#include "print/PrintState.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "print") != 0 && std::strcmp(argv[1], "open") != 0)) {
        std::fprintf(stderr, "usage: %s print|open\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    {
        benchsupport::EditorControl control;
        platform::RichTextBox& box = control.box;
        box.setFontName(QStringLiteral("Arial"));
        box.setFontSize(9);
        box.setText(benchtext::generatedDocument(50 * benchtext::kMB));
        if (std::strcmp(argv[1], "print") == 0) {
            platform::PrinterTarget target;
            target.pdfFile = scratch.filePath(QStringLiteral("out.pdf"));
            print::PrintState state;
            print::PrintRTF(state, target, box, 1440, 1440, 1440, 1440);
        }
    }
    std::printf("peak_rss_kb: %ld\n", benchsupport::peakRssKb());
    return 0;
}
