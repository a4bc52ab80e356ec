// Feeds arbitrary bytes to the RTF reader. Besides the sanitizers' own checks it holds the reader to three
// rules: a load yields no more characters than it was given bytes, a load that puts paragraphs in as they
// are read makes the document a load at once makes, and what it loads survives a write and a second read
// unchanged (same text, same bytes when written again).
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts, and so QTextDocument's formats, need a GUI application; it lives as long as the process.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

namespace {

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "rtf_reader_fuzzer: %s\n", why);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    if (!platform::rtf::readDocument(input, doc).ok)
        return 0;
    if (static_cast<size_t>(doc.characterCount()) > size + 1)
        fail("more characters than input bytes");

    const QFont base(QStringLiteral("Arial"), 9);
    const QByteArray written = platform::rtf::writeDocument(doc, base);
    QTextDocument inSteps;
    platform::rtf::readDocument(input, inSteps, {}, 1 + static_cast<qsizetype>(size % 32));
    if (inSteps.toRawText() != doc.toRawText() || platform::rtf::writeDocument(inSteps, base) != written)
        fail("read in steps, the document is another");
    QTextDocument again;
    if (!platform::rtf::readDocument(written, again).ok)
        fail("the writer's output does not read");
    if (again.toRawText() != doc.toRawText())
        fail("text changed in a write and read");
    if (platform::rtf::writeDocument(again, base) != written)
        fail("formatting changed in a write and read");
    return 0;
}
