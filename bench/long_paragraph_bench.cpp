// One paragraph of 100 MB on one line, and an RTF paragraph of 2 million formatted runs, in the shown editor
// window: opened until the first screen is painted, sent to its end with Ctrl+End, a key typed there, and
// then one typed character at its start, middle and end; against QPlainTextEdit holding the same text, in
// the same run.
#include "BenchEditor.h"
#include "BenchMain.h"
#include "GeneratedDocument.h"
#include "TimeLimit.h"

#include "app/frmEditor.h"
#include "documents/DocumentFile.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/rtf/RtfReader.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

enum class Text { OneLine, RtfRuns };
enum class Step { Open, CtrlEnd, FirstKey, KeyAtStart, KeyInMiddle, KeyAtEnd };

const char* nameOf(Step step) {
    switch (step) {
    case Step::Open:
        return "open";
    case Step::CtrlEnd:
        return "ctrl-end";
    case Step::FirstKey:
        return "first-key";
    case Step::KeyAtStart:
        return "key/start";
    case Step::KeyInMiddle:
        return "key/middle";
    case Step::KeyAtEnd:
        return "key/end";
    }
    return "";
}

// The bench text's words with their line ends made spaces: one paragraph of 100 MB.
const QString& oneLine() {
    static const QString text = [] {
        QString t = benchtext::generatedDocument(100 * benchtext::kMB);
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    }();
    return text;
}

// One RTF paragraph of 2 million runs, bold and plain in turn, of one to three words each; and its text.
const QByteArray& rtfRuns() {
    static const QByteArray rtf = [] {
        static const char* const words[] = {"the ",   "editor ", "keeps ", "every ",     "line ", "of ",
                                            "text ",  "while ",  "a ",     "wraps ",     "at ",   "margin ",
                                            "quick ", "brown ",  "foxes ", "paragraph ", "over ", "dogs "};
        QByteArray r = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18 ";
        r.reserve(40 * 1024 * 1024);
        unsigned seed = 20240601u;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 16;
        };
        for (int run = 0; run < 2'000'000; ++run) {
            r += run % 2 ? "\\b0 " : "\\b ";
            for (unsigned w = 1 + next() % 3; w > 0; --w)
                r += words[next() % 18];
        }
        r += "\\par}";
        return r;
    }();
    return rtf;
}

const QString& rtfText() {
    static const QString text = [] {
        QTextDocument doc;
        platform::rtf::readDocument(rtfRuns(), doc);
        return doc.toPlainText();
    }();
    return text;
}

// A file of the text, written once per run.
QString fileOf(Text text) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(text == Text::OneLine ? "line.txt" : "runs.rtf");
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text == Text::OneLine ? oneLine().toUtf8() : rtfRuns());
    }
    return path;
}

// The editor under test behind one face: open the text, and the widget that shows it and takes keys.
struct Subject {
    QAbstractScrollArea* view = nullptr;
    std::function<void()> open;
    std::function<void()> clear;
};

template <class Edit> void run(benchmark::State& state, Edit* edit, const Subject& subject, Step step) {
    const auto shown = [&] {
        QApplication::processEvents();
        edit->viewport()->repaint();
    };
    if (step == Step::Open) {
        benchmain::TimeLimit limit(state);
        for (auto _ : state) {
            subject.open();
            edit->viewport()->repaint();
            limit.pause();
            subject.clear();
            QApplication::processEvents();
            limit.resume();
        }
        return;
    }
    subject.open();
    shown();
    if (step == Step::CtrlEnd || step == Step::FirstKey) {
        // Each time from a fresh open: the first jump and the first key are what a user waits for.
        benchmain::TimeLimit limit(state);
        for (auto _ : state) {
            if (step == Step::FirstKey) {
                limit.pause();
                benchsupport::sendKey(edit, Qt::Key_End, Qt::ControlModifier);
                shown();
                limit.resume();
                benchsupport::typeA(edit);
            } else {
                benchsupport::sendKey(edit, Qt::Key_End, Qt::ControlModifier);
            }
            shown();
            limit.pause();
            const QTextCursor caret = edit->textCursor();
            if (caret.position() < edit->document()->characterCount() - 2 ||
                !edit->viewport()->rect().contains(edit->cursorRect())) {
                state.SkipWithError("the end of the text is not shown");
                break;
            }
            subject.clear();
            subject.open();
            shown();
            limit.resume();
        }
        return;
    }
    using benchsupport::Caret;
    benchsupport::placeCaret(edit, step == Step::KeyAtStart    ? Caret::AtStart
                                   : step == Step::KeyInMiddle ? Caret::InMiddle
                                                               : Caret::AtEnd);
    benchmain::TimeLimit limit(state);
    for (auto _ : state) {
        benchsupport::typeA(edit);
        edit->viewport()->repaint();
    }
}

void zendry(benchmark::State& state, Text text, Step step) {
    const auto window = benchsupport::shownEditor(kWidth, kHeight);
    app::frmEditor& editor = *window;
    platform::RichTextBox& box = editor.txtEdit();
    const QString path = fileOf(text);
    Subject subject;
    subject.open = [&] {
        if (text == Text::OneLine)
            documents::DocumentFile::ReadTextFile(editor.documentSession(), path);
        else
            documents::DocumentFile::ReadRtfFile(editor.documentSession(), path);
    };
    subject.clear = [&] { box.setText(QString()); };
    run(state, box.widget(), subject, step);
}

void floor(benchmark::State& state, Text text, Step step) {
    QPlainTextEdit edit;
    benchtext::showFloorEditor(edit, kWidth, kHeight);
    QApplication::processEvents();
    const QString& content = text == Text::OneLine ? oneLine() : rtfText();
    Subject subject;
    subject.open = [&] { edit.setPlainText(content); };
    subject.clear = [&] { edit.setPlainText(QString()); };
    run(state, &edit, subject, step);
}

void registerAll() {
    for (const Text text : {Text::OneLine, Text::RtfRuns}) {
        const std::string prefix = text == Text::OneLine ? "BM_LongLine/" : "BM_RtfParagraph/";
        for (const Step step : {Step::Open, Step::CtrlEnd, Step::FirstKey, Step::KeyAtStart,
                                Step::KeyInMiddle, Step::KeyAtEnd}) {
            const bool typing =
                step == Step::KeyAtStart || step == Step::KeyInMiddle || step == Step::KeyAtEnd;
            benchmark::RegisterBenchmark((prefix + "zendry/" + nameOf(step)).c_str(), zendry, text, step)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(typing ? 50 : 2);
            // Qt's plain editor takes seconds a step here: a few are enough.
            benchmark::RegisterBenchmark((prefix + "floor/" + nameOf(step)).c_str(), floor, text, step)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(typing ? 3 : 1);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, registerAll);
}
