// Reading and writing a 50 MB plain-text document through the editor, each against a floor measured in the
// same run: the same bytes read, decoded and handed to a bare QTextDocument, or taken out of it, encoded and
// written with a plain QFile.
#include "BenchMain.h"
#include "documents/DocumentFile.h"
#include "documents/DocumentSession.h"
#include "documents/TextCodec.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/LineEnds.h"
#include "platform/runtime/MessageBox.h"
#include "settings/RegistryStore.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// 52,428,800 bytes. It is both the least size of a generated file and the nominal size that the
// throughput figures count per iteration, whatever a row's exact byte count.
constexpr qsizetype k50MB = 50 * 1024 * 1024;

// Repeats one 64-byte line plus its line end until the size is reached, so the data ends on a
// whole line and may run slightly over: with LF, 806,597 lines of 65 bytes make 52,428,805.
QByteArray generatedFile(qsizetype bytes, const char* lineEnd) {
    // The ö is spelled as its two UTF-8 bytes, so the text is not pure ASCII; BM_decodeText looks
    // for this exact pair.
    const QByteArray line =
        QByteArray("The quick brown fox jumps over the lazy d\xC3\xB6g, again; 0123456789.") + lineEnd;
    QByteArray data;
    // The last line can overshoot by less than its own length, so this room spares the loop any
    // reallocation.
    data.reserve(bytes + line.size());
    while (data.size() < bytes)
        data += line;
    return data;
}

// The path is built from dir, so dir must be declared first. The folder and its file are deleted
// with the Workspace, which therefore has to outlive the timed loop.
struct Workspace {
    QTemporaryDir dir;
    QString path;
    Workspace(const char* lineEnd) : path(dir.filePath(QStringLiteral("big.txt"))) {
        // Closed when the constructor ends, so the data has left QFile's buffer before a benchmark
        // opens the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(generatedFile(k50MB, lineEnd));
    }
};

// What the file commands work with, and no window: a bare control, the shared dialog, the settings store and
// message boxes that nobody answers.
struct Session {
    platform::RichTextBox control{nullptr};
    platform::CommonDialog dialog{nullptr};
    platform::MessageBoxes boxes{nullptr};
    settings::RegistryStore store{boxes};
    QString caption;
    // Built over the members above, so it stays last: made after them and destroyed before them.
    // The caption lambdas hold this object's address, so a Session must not be moved. 465 equals
    // the editor window's kLabel1Width, the right gutter in twips.
    documents::DocumentSession session{
        {control,
         dialog,
         store,
         boxes,
         {[this] { return caption; }, [this](const QString& c) { caption = c; }},
         465}};
};

// File generation and the control's construction come before the loop and are not timed. One
// session serves every iteration, so later reads meet a control already used.
void BM_ReadTextFile_zendry(benchmark::State& state, const char* lineEnd) {
    Workspace work(lineEnd);
    Session files;
    for (auto _ : state)
        benchmark::DoNotOptimize(documents::DocumentFile::ReadTextFile(files.session, work.path));
    state.SetBytesProcessed(state.iterations() * k50MB);
}

void BM_ReadTextFile_floor(benchmark::State& state, const char* lineEnd) {
    Workspace work(lineEnd);
    // Kept across iterations like the session in the zendry row, so replacing the previous text is
    // part of the figure.
    QTextDocument document;
    for (auto _ : state) {
        QFile file(work.path);
        file.open(QIODevice::ReadOnly);
        document.setPlainText(QString::fromUtf8(file.readAll()));
    }
    state.SetBytesProcessed(state.iterations() * k50MB);
}

void BM_WriteTextFile_zendry(benchmark::State& state, const char* lineEnd) {
    Workspace work(lineEnd);
    Session files;
    // Untimed; it gives the session the document that the loop then writes back to the same path.
    documents::DocumentFile::ReadTextFile(files.session, work.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(documents::DocumentFile::WriteTextFile(files.session, work.path));
    state.SetBytesProcessed(state.iterations() * k50MB);
}

void BM_WriteTextFile_floor(benchmark::State& state, const char* lineEnd) {
    Workspace work(lineEnd);
    QTextDocument document;
    {
        // The inner scope closes this handle before the loop reopens the path for writing.
        QFile file(work.path);
        file.open(QIODevice::ReadOnly);
        document.setPlainText(QString::fromUtf8(file.readAll()));
    }
    for (auto _ : state) {
        // Destroyed at the end of each iteration, so the final flush and close are timed too.
        QFile file(work.path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(document.toPlainText().toUtf8());
    }
    state.SetBytesProcessed(state.iterations() * k50MB);
}

// The floor of the write row: QSaveFile writing bytes already encoded, as WriteTextFile's own save does.
void BM_WriteTextFile_floor_savefile(benchmark::State& state) {
    Workspace work("\n");
    // Encoded ahead of the loop, leaving only file work in the figure.
    const QByteArray bytes = generatedFile(k50MB, "\n");
    for (auto _ : state) {
        QSaveFile file(work.path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // QSaveFile writes to a temporary file, and only commit puts it in place of the target;
        // without this call the written data would be discarded.
        benchmark::DoNotOptimize(file.commit());
    }
    state.SetBytesProcessed(state.iterations() * k50MB);
}

// The file form alone, without the editor: decoding with line ends made LF, and encoding back.
void BM_decodeText(benchmark::State& state, const char* lineEnd, bool windows1252) {
    QByteArray bytes = generatedFile(k50MB, lineEnd);
    // Turns each ö into its single Windows-1252 byte, which is not valid UTF-8, and shortens an LF
    // line from 65 bytes to 64.
    if (windows1252)
        bytes.replace("\xC3\xB6", "\xF6");
    for (auto _ : state) {
        // Decoded afresh each time, because the next step changes the text in place and a second
        // pass would find the line ends already converted.
        documents::DecodedText decoded = documents::decodeText(bytes);
        platform::toLfLineEnds(decoded.text);
        benchmark::DoNotOptimize(decoded.text.data());
    }
    state.SetBytesProcessed(state.iterations() * k50MB);
}

void BM_encodeText(benchmark::State& state, documents::TextEncoding encoding,
                   documents::LineEndStyle lineEnds) {
    // The input has LF ends in every row; lineEnds only selects what the encoder writes, so the
    // CRLF row also pays for the added bytes.
    const QString text = QString::fromUtf8(generatedFile(k50MB, "\n"));
    for (auto _ : state) {
        // A new buffer per iteration keeps output from piling up and includes its allocation in
        // the time.
        QByteArray bytes;
        benchmark::DoNotOptimize(documents::encodeTextPiece(text, encoding, lineEnds, &bytes));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * k50MB);
}

} // namespace

using documents::LineEndStyle;
using documents::TextEncoding;
BENCHMARK_CAPTURE(BM_decodeText, Utf8LF, "\n", false)
    ->Name("BM_decodeText/50MB/Utf8/LF")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_decodeText, Utf8CRLF, "\r\n", false)
    ->Name("BM_decodeText/50MB/Utf8/CRLF")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_decodeText, Cp1252LF, "\n", true)
    ->Name("BM_decodeText/50MB/Windows1252/LF")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_encodeText, Utf8LF, TextEncoding::Utf8, LineEndStyle::Lf)
    ->Name("BM_encodeText/50MB/Utf8/LF")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_encodeText, Utf8CRLF, TextEncoding::Utf8, LineEndStyle::CrLf)
    ->Name("BM_encodeText/50MB/Utf8/CRLF")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_encodeText, Cp1252LF, TextEncoding::Windows1252, LineEndStyle::Lf)
    ->Name("BM_encodeText/50MB/Windows1252/LF")
    ->Unit(benchmark::kMillisecond);
// A fixed count of five replaces the library's own search for an iteration count, so the costly
// setup is not repeated for trial runs.
BENCHMARK_CAPTURE(BM_ReadTextFile_zendry, LF, "\n")
    ->Name("BM_ReadTextFile/zendry/50MB/LF")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ReadTextFile_zendry, CRLF, "\r\n")
    ->Name("BM_ReadTextFile/zendry/50MB/CRLF")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ReadTextFile_floor, LF, "\n")
    ->Name("BM_ReadTextFile/floor/50MB/LF")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_WriteTextFile_zendry, LF, "\n")
    ->Name("BM_WriteTextFile/zendry/50MB/LF")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_WriteTextFile_zendry, CRLF, "\r\n")
    ->Name("BM_WriteTextFile/zendry/50MB/CRLF")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_WriteTextFile_floor, LF, "\n")
    ->Name("BM_WriteTextFile/floor/50MB/LF")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// No fixed count here: the library picks the number of iterations itself.
BENCHMARK(BM_WriteTextFile_floor_savefile)
    ->Name("BM_WriteTextFile/floor_savefile/50MB")
    ->Unit(benchmark::kMillisecond);

// The macros above register the rows before main starts, so no register function is passed.
// Controls and documents are locals of the benchmarks, gone before the application ends, so no
// tearDown is needed either.
int main(int argc, char** argv) {
    return benchmain::run(argc, argv);
}
