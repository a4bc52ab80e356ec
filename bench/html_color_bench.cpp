// Color HTML Tags on large HTML texts, against the floor of the same red spans applied in one edit block to
// a document that has no layout.

#include "BenchEditor.h"
#include "BenchMain.h"
#include "format/HtmlTagColoring.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// About a hundred thousand tags a megabyte, on short lines as in real markup.
QString htmlText(qsizetype megabytes) {
    const qsizetype size = megabytes * 1024 * 1024;
    QString text;
    text.reserve(size + 64);
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("<li><a href=\"#s%1\">item %1</a></li>\n").arg(i);
    return text;
}

// The spans the command colours, as document positions of a text with LF line ends.
std::vector<std::pair<int, int>> tagSpans(const QString& text) {
    std::vector<std::pair<int, int>> spans;
    qsizetype end = 0;
    for (;;) {
        const qsizetype start = text.indexOf(QLatin1Char('<'), end);
        if (start < 0)
            break;
        end = text.indexOf(QLatin1Char('>'), start);
        if (end < 0) {
            spans.emplace_back(static_cast<int>(start), static_cast<int>(text.size()));
            break;
        }
        spans.emplace_back(static_cast<int>(start), static_cast<int>(end + 1));
    }
    return spans;
}

struct Editor : benchsupport::ShownControl {
    Editor() : ShownControl(1000, 700) { box.setRightMargin(13000); }
    void load(const QString& text) {
        box.setText(text);
        settle();
    }
    void settle() {
        box.document()->documentLayout()->documentSize(); // finishes any lazy layout
        QCoreApplication::processEvents();
    }
};

void setCounters(benchmark::State& state, const QString& text) {
    state.counters["tags"] = static_cast<double>(text.count(QLatin1Char('<')));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// The command, timed until control returns and pending events are handled, or (settle) until the whole
// document is laid out again.
void colorOnce(benchmark::State& state, bool settle) {
    const QString text = htmlText(state.range(0));
    Editor editor;
    for (auto _ : state) {
        state.PauseTiming();
        editor.load(text);
        state.ResumeTiming();
        format::ColorHtmlTags(editor.box);
        if (settle)
            editor.settle();
        else
            QCoreApplication::processEvents();
    }
    setCounters(state, text);
}

void ColorHtmlTags(benchmark::State& state) {
    colorOnce(state, false);
}

void ColorHtmlTagsThroughFullLayout(benchmark::State& state) {
    colorOnce(state, true);
}

// Floor: the spans known in advance, applied in one edit block to a document nobody lays out.
void RedSpansWithoutLayout(benchmark::State& state) {
    const QString text = htmlText(state.range(0));
    const std::vector<std::pair<int, int>> spans = tagSpans(text);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    std::unique_ptr<QTextDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        document = std::make_unique<QTextDocument>(); // the old one's destruction is not part of the floor
        document->setPlainText(text);
        state.ResumeTiming();
        QTextCursor cursor(document.get());
        cursor.beginEditBlock();
        for (const auto& [from, to] : spans) {
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(red);
        }
        cursor.endEditBlock();
    }
    setCounters(state, text);
}

} // namespace

BENCHMARK(ColorHtmlTags)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ColorHtmlTagsThroughFullLayout)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RedSpansWithoutLayout)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return benchmain::run(argc, argv);
}
