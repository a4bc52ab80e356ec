// Writing and reading a 10 MB formatted document as RTF, beside what Qt needs to lay the same document out;
// and how soon the first screen of a 50 and a 200 MB RTF file shows.
#include "BenchEditor.h"
#include "BenchMain.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/runtime/LongWork.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const QFont& baseFont() {
    static const QFont font(QStringLiteral("Arial"), 9);
    return font;
}

// How often the formatting changes: on every word, or on a short span every sixteen words or so.
enum class Density { EveryWord, Typical };

// About ten million characters in paragraphs of some hundred, words in eight formats, a few non-ASCII words.
std::unique_ptr<QTextDocument> makeDocument(Density density) {
    auto d = std::make_unique<QTextDocument>();
    d->setUndoRedoEnabled(false);
    QTextCharFormat formats[8];
    formats[1].setFontWeight(QFont::Bold);
    formats[2].setFontItalic(true);
    formats[3].setFontUnderline(true);
    formats[4].setForeground(QColor(200, 30, 30));
    formats[5].setFontFamilies({QStringLiteral("Liberation Serif")});
    formats[5].setFontPointSize(14);
    formats[6].setFontStrikeOut(true);
    formats[6].setForeground(QColor(20, 120, 20));
    formats[7].setFontWeight(QFont::Bold);
    formats[7].setFontItalic(true);
    const QString words[] = {QStringLiteral("lorem "),  QStringLiteral("ipsum "),
                             QStringLiteral("dolor "),  QStringLiteral("sit "),
                             QStringLiteral("amet, "),  QStringLiteral("caf\u00e9 "),
                             QStringLiteral("\u2014 "), QStringLiteral("\u0416\u0438\u0437\u043d\u044c "),
                             QStringLiteral("{x}\\y "), QStringLiteral("tab\tto "),
                             QStringLiteral("elit. ")};
    QTextBlockFormat blocks[3];
    blocks[1].setAlignment(Qt::AlignHCenter);
    blocks[2].setAlignment(Qt::AlignRight);
    QTextCursor cursor(d.get());
    cursor.beginEditBlock();
    unsigned n = 0;
    int paragraph = 0;
    while (d->characterCount() < 10'000'000) {
        if (paragraph++ > 0)
            cursor.insertBlock(blocks[paragraph % 3]);
        for (int w = 0; w < 16; ++w, ++n) {
            const unsigned f = density == Density::EveryWord ? (n * 5 + n / 11) % 8
                               : w % 16 >= 9 && w % 16 < 11  ? 1 + (n / 16) % 7
                                                             : 0;
            cursor.insertText(words[(n * 7) % 11], formats[f]);
        }
    }
    cursor.endEditBlock();
    return d;
}

const QTextDocument& document(Density density) {
    static const std::unique_ptr<QTextDocument> everyWord = makeDocument(Density::EveryWord);
    static const std::unique_ptr<QTextDocument> typical = makeDocument(Density::Typical);
    return density == Density::EveryWord ? *everyWord : *typical;
}

const QByteArray& rtf(Density density) {
    static const QByteArray everyWord =
        platform::rtf::writeDocument(document(Density::EveryWord), baseFont());
    static const QByteArray typical = platform::rtf::writeDocument(document(Density::Typical), baseFont());
    return density == Density::EveryWord ? everyWord : typical;
}

int fragmentCount(const QTextDocument& doc) {
    int n = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++n;
    return n;
}

void BM_RtfWrite10MB(benchmark::State& state, Density density) {
    const QTextDocument& doc = document(density);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray out = platform::rtf::writeDocument(doc, baseFont());
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["characters"] = static_cast<double>(doc.characterCount());
    state.counters["runs"] = fragmentCount(doc);
    state.counters["rtf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_RtfWrite10MB, every_word, Density::EveryWord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_RtfWrite10MB, typical, Density::Typical)->Unit(benchmark::kMillisecond)->Iterations(5);

// Parsing and building a fresh document, as loading does before Qt lays it out.
void BM_RtfRead10MB(benchmark::State& state, Density density) {
    const QByteArray& data = rtf(density);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<QTextDocument>();
        state.ResumeTiming();
        const bool ok = platform::rtf::readDocument(data, *doc).ok;
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        doc.reset(); // freeing the document is not part of the read
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * data.size());
}
BENCHMARK_CAPTURE(BM_RtfRead10MB, every_word, Density::EveryWord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_RtfRead10MB, typical, Density::Typical)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor under reading: the same runs put straight into a fresh document through QTextCursor, one call
// each.
void BM_QtBuild10MB(benchmark::State& state, Density density) {
    const QTextDocument& source = document(density);
    struct Paragraph {
        QTextBlockFormat format;
        std::vector<std::pair<QString, QTextCharFormat>> runs;
    };
    std::vector<Paragraph> paragraphs;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        paragraphs.push_back({block.blockFormat(), {}});
        for (auto it = block.begin(); !it.atEnd(); ++it)
            paragraphs.back().runs.emplace_back(it.fragment().text(), it.fragment().charFormat());
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<QTextDocument>();
        state.ResumeTiming();
        doc->setUndoRedoEnabled(false);
        QTextCursor cursor(doc.get());
        cursor.beginEditBlock();
        bool first = true;
        for (const Paragraph& p : paragraphs) {
            if (first)
                cursor.setBlockFormat(p.format);
            else
                cursor.insertBlock(p.format);
            first = false;
            for (const auto& [text, format] : p.runs)
                cursor.insertText(text, format);
        }
        cursor.endEditBlock();
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_QtBuild10MB, every_word, Density::EveryWord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_QtBuild10MB, typical, Density::Typical)->Unit(benchmark::kMillisecond)->Iterations(3);

// Qt's own layout of the same document at a page width, every line of it.
void BM_QtLayout10MB(benchmark::State& state, Density density) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTextDocument> doc(document(density).clone());
        state.ResumeTiming();
        doc->setTextWidth(800);
        benchmark::DoNotOptimize(doc->documentLayout()->documentSize());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_QtLayout10MB, every_word, Density::EveryWord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_QtLayout10MB, typical, Density::Typical)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole load as an editor sees it, read into a shown QTextEdit and laid out to the end: straight into its
// document, or into a fresh document that then replaces the editor's.
void BM_RtfLoadIntoTextEdit10MB(benchmark::State& state, bool swapDocument) {
    const QByteArray& data = rtf(Density::Typical);
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = std::make_unique<QTextEdit>();
        edit->resize(900, 700);
        edit->show();
        state.ResumeTiming();
        if (swapDocument) {
            auto* doc = new QTextDocument(edit.get());
            platform::rtf::readDocument(data, *doc);
            edit->setDocument(doc);
        } else {
            platform::rtf::readDocument(data, *edit->document());
        }
        benchmark::DoNotOptimize(edit->document()->documentLayout()->documentSize());
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_RtfLoadIntoTextEdit10MB, into_its_document, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RtfLoadIntoTextEdit10MB, swapped_in, true)->Unit(benchmark::kMillisecond)->Iterations(2);

// The editor control's own load and write of the typical document: LoadFile from disk into a shown control
// until painted, and TextRTF of it beside a plain walk of the same document's runs.
struct ShownControl : benchsupport::ShownControl {
    ShownControl() : benchsupport::ShownControl(900, 700) {}
};

void BM_LoadFile_zendry(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("typical.rtf"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(rtf(Density::Typical));
    }
    ShownControl control;
    for (auto _ : state) {
        control.box.LoadFile(path, 0);
        control.box.widget()->viewport()->repaint();
        state.PauseTiming();
        control.box.setText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFile_zendry)->Name("BM_LoadFile/zendry/10MB")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextRTF_zendry(benchmark::State& state) {
    ShownControl control;
    const QByteArray data = rtf(Density::Typical);
    platform::rtf::readDocument(data, *control.box.document());
    for (auto _ : state)
        benchmark::DoNotOptimize(control.box.TextRTF());
}
BENCHMARK(BM_TextRTF_zendry)->Name("BM_TextRTF/zendry/10MB")->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor under TextRTF: the same walk over every paragraph and fragment of the same document, writing
// each run's text after a mark of its format and ending each paragraph, without reading what the formats
// hold. What TextRTF takes beyond it is the cost of reading the formats and escaping the text.
QByteArray plainRuns(const QTextDocument& doc) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(doc.characterCount()) * 11 / 10 + 1024);
    int current = -1;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormatIndex() != current) {
                current = fragment.charFormatIndex();
                out += "\\plain\\cs";
                out += QByteArray::number(current);
                out += ' ';
            }
            out += fragment.text().toUtf8();
        }
        out += "\\par\r\n";
    }
    return out;
}

void BM_TextRTF_floor(benchmark::State& state) {
    ShownControl control;
    platform::rtf::readDocument(rtf(Density::Typical), *control.box.document());
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRuns(*control.box.document()));
}
BENCHMARK(BM_TextRTF_floor)->Name("BM_TextRTF/floor/10MB")->Unit(benchmark::kMillisecond)->Iterations(3);

// An RTF file of that many megabytes: paragraphs of some two hundred characters with bold, italic and
// non-ASCII words in them, again and again.
QByteArray largeRtf(qsizetype megabytes) {
    QByteArray paragraphs;
    for (int i = 0; i < 1000; ++i)
        paragraphs +=
            "Paragraph " + QByteArray::number(i) +
            " has {\\b bold} and {\\i italic} words, caf\\'e9 and \\u1046? too, and runs on: lorem "
            "ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut "
            "labore et dolore magna aliqua.\\par\n";
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs18 ";
    while (rtf.size() < megabytes * 1024 * 1024)
        rtf += paragraphs;
    return rtf + "}";
}

// The open command's RTF load into the shown editor control, its progress painting as the program's does,
// until the first screen of the file is painted while the rest still comes in.
void BM_LoadFile_zendry_first_screen(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.rtf"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(largeRtf(state.range(0)));
    }
    ShownControl control;
    benchsupport::FirstTextPaint first(control.box.widget());
    for (auto _ : state) {
        first.start();
        platform::LongWork work(control.box.widget()->window(), QStringLiteral("Opening"));
        control.box.LoadFile(path, 0, [&work](double done) { work.step(done); });
        control.box.widget()->viewport()->repaint();
        state.SetIterationTime(first.seconds());
        control.box.setText(QString());
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LoadFile_zendry_first_screen)
    ->Name("BM_LoadFile/zendry/first-screen")
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv);
}
