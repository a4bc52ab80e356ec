// Opening a 1, 10, 50 and 200 MB text file from disk into the shown editor window through the open command's
// own read (DocumentFile::ReadTextFile) until its first screen is painted, and until the end of the document
// is scrolled to and painted, against a shown QPlainTextEdit reading the same file and taking it through
// QTextDocument::setPlainText, in the same run; and the open command until the file's first screen is painted
// while the rest still comes in, for 1 GB too. Every round is timed, the first included.
#include "BenchEditor.h"
#include "BenchMain.h"
#include "GeneratedDocument.h"

#include "app/frmEditor.h"
#include "documents/DocumentFile.h"
#include "platform/richtext/RichTextBox.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

enum class Until { FirstPaint, End };

// The editor under test behind one face: open the file, clear, and where the end is drawn.
struct Subject {
    QAbstractScrollArea* view;
    std::function<void()> open;
    std::function<void()> clear;
    std::function<QRect()> endCaret; // where a caret at the end of the document would be drawn
};

void measure(benchmark::State& state, const Subject& subject, Until until) {
    QScrollBar* bar = subject.view->verticalScrollBar();
    for (auto _ : state) {
        subject.open();
        if (until == Until::End)
            bar->setValue(bar->maximum());
        subject.view->viewport()->repaint();
        state.PauseTiming();
        if (until == Until::End && !subject.view->viewport()->rect().contains(subject.endCaret())) {
            state.SkipWithError("the end of the document is not shown");
            break;
        }
        subject.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The generated text of that size as a UTF-8 file in a folder of the round's own. Past 200 MB, the text of
// 200 MB again and again: a gigabyte of it would take twice that in memory before the file is written.
struct TextFile {
    explicit TextFile(qsizetype megabytes) : path(folder.filePath(QStringLiteral("big.txt"))) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray text = benchtext::documentOf(std::min<qsizetype>(megabytes, 200)).toUtf8();
        for (qsizetype left = megabytes * benchtext::kMB; left > 0; left -= text.size())
            file.write(text.constData(), std::min(left, text.size()));
    }
    QTemporaryDir folder;
    QString path;
};

template <class Edit> QRect endCaretOf(Edit* edit) {
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    return edit->cursorRect(end);
}

// The open command's own read: the file from disk through DocumentFile::ReadTextFile into a shown editor
// window, decoding and line ends included.
void openZendry(benchmark::State& state, qsizetype megabytes, Until until) {
    const TextFile file(megabytes);
    const auto window = benchsupport::shownEditor(kWidth, kHeight);
    app::frmEditor& editor = *window;
    platform::RichTextBox& box = editor.txtEdit();
    QTextEdit* edit = box.widget();
    measure(state,
            {edit, [&] { documents::DocumentFile::ReadTextFile(editor.documentSession(), file.path); },
             [&] { box.setText(QString()); }, [edit] { return endCaretOf(edit); }},
            until);
}

// The open command until the first screen of the file is painted, while the rest may still be coming in.
void openZendryFirstScreen(benchmark::State& state, qsizetype megabytes) {
    const TextFile file(megabytes);
    const auto window = benchsupport::shownEditor(kWidth, kHeight);
    app::frmEditor& editor = *window;
    platform::RichTextBox& box = editor.txtEdit();
    benchsupport::FirstTextPaint first(box.widget());
    for (auto _ : state) {
        first.start();
        documents::DocumentFile::ReadTextFile(editor.documentSession(), file.path);
        box.widget()->viewport()->repaint();
        state.SetIterationTime(first.seconds());
        box.setText(QString());
        QApplication::processEvents();
    }
}

// The same file read whole and decoded, then set as the document's plain text.
void openFloor(benchmark::State& state, qsizetype megabytes, Until until) {
    const TextFile file(megabytes);
    QPlainTextEdit edit;
    benchtext::showFloorEditor(edit, kWidth, kHeight);
    QApplication::processEvents();
    measure(state,
            {&edit,
             [&] {
                 QFile in(file.path);
                 in.open(QIODevice::ReadOnly);
                 edit.document()->setPlainText(QString::fromUtf8(in.readAll()));
             },
             [&] { edit.document()->setPlainText(QString()); }, [&edit] { return endCaretOf(&edit); }},
            until);
}

void registerAll() {
    for (const qsizetype megabytes : {1, 10, 50}) {
        const int iterations = megabytes == 1 ? 40 : megabytes == 10 ? 6 : 3;
        for (const Until until : {Until::FirstPaint, Until::End}) {
            const std::string suffix = "/" + std::to_string(megabytes) + "MB/" +
                                       (until == Until::FirstPaint ? "first-paint" : "end");
            benchmark::RegisterBenchmark(("BM_Open/readtextfile" + suffix).c_str(), openZendry, megabytes,
                                         until)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
            benchmark::RegisterBenchmark(("BM_Open/floor" + suffix).c_str(), openFloor, megabytes, until)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
        }
        benchmark::RegisterBenchmark(
            ("BM_Open/readtextfile/" + std::to_string(megabytes) + "MB/first-screen").c_str(),
            openZendryFirstScreen, megabytes)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
    }
    // The largest size only until usable and until its first screen, once a round: each takes seconds.
    benchmark::RegisterBenchmark("BM_Open/readtextfile/200MB/end", openZendry, 200, Until::End)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_Open/floor/200MB/end", openFloor, 200, Until::End)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_Open/readtextfile/200MB/first-screen", openZendryFirstScreen, 200)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_Open/readtextfile/1GB/first-screen", openZendryFirstScreen, 1024)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, registerAll);
}
