// Setting a 1, 10 and 50 MB text into the shown editor until its first screen is painted, and until the end
// of the document is scrolled to and painted, against QPlainTextEdit::setPlainText doing the same in the same
// run; and the open command until the file's first screen is painted while the rest still comes in.
#include "BenchMain.h"
#include "GeneratedDocument.h"

#include "app/frmEditor.h"
#include "documents/DocumentFile.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

enum class Until { FirstPaint, End };

// The editor under test behind one face: set the text, show the end, clear.
struct Subject {
    QAbstractScrollArea* view;
    std::function<void(const QString&)> setText;
    std::function<QRect()> endCaret; // where a caret at the end of the document would be drawn
};

void measure(benchmark::State& state, const Subject& subject, qsizetype megabytes, Until until) {
    const QString& text = benchtext::documentOf(megabytes);
    QScrollBar* bar = subject.view->verticalScrollBar();
    // One untimed round first: the allocator and the glyph caches start warm for both editors.
    subject.setText(text);
    subject.view->viewport()->repaint();
    subject.setText(QString());
    QApplication::processEvents();
    for (auto _ : state) {
        subject.setText(text);
        if (until == Until::End)
            bar->setValue(bar->maximum());
        subject.view->viewport()->repaint();
        state.PauseTiming();
        if (until == Until::End && !subject.view->viewport()->rect().contains(subject.endCaret())) {
            state.SkipWithError("the end of the document is not shown");
            break;
        }
        subject.setText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void openZendry(benchmark::State& state, qsizetype megabytes, Until until) {
    QWidget host;
    host.resize(kWidth, kHeight);
    platform::RichTextBox box(&host);
    box.widget()->setGeometry(0, 0, kWidth, kHeight);
    host.show();
    QApplication::processEvents();
    QTextEdit* edit = box.widget();
    measure(state,
            {edit, [&box](const QString& text) { box.setText(text); },
             [edit] {
                 QTextCursor end(edit->document());
                 end.movePosition(QTextCursor::End);
                 return edit->cursorRect(end);
             }},
            megabytes, until);
}

// The open command's own read: the file from disk through DocumentFile::ReadTextFile into a shown editor
// window, decoding and line ends included.
void openZendryFile(benchmark::State& state, qsizetype megabytes, Until until) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(benchtext::documentOf(megabytes).toUtf8());
    }
    app::EditorServices services;
    services.endProgram = [] {};
    app::frmEditor editor(std::move(services));
    editor.Load();
    editor.resize(kWidth, kHeight);
    QApplication::processEvents();
    platform::RichTextBox& box = editor.txtEdit();
    QTextEdit* edit = box.widget();
    measure(state,
            {edit,
             [&](const QString& text) {
                 if (text.isEmpty())
                     box.setText(text);
                 else
                     documents::DocumentFile::ReadTextFile(editor, path);
             },
             [edit] {
                 QTextCursor end(edit->document());
                 end.movePosition(QTextCursor::End);
                 return edit->cursorRect(end);
             }},
            megabytes, until);
}

// The open command until the first screen of the file is painted, while the rest may still be coming in:
// the time of the first paint of the view that shows text, taken by a filter on the view.
void openZendryFirstScreen(benchmark::State& state, qsizetype megabytes) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(benchtext::documentOf(megabytes).toUtf8());
    }
    app::EditorServices services;
    services.endProgram = [] {};
    app::frmEditor editor(std::move(services));
    editor.Load();
    editor.resize(kWidth, kHeight);
    QApplication::processEvents();
    platform::RichTextBox& box = editor.txtEdit();
    QTextEdit* edit = box.widget();
    struct FirstPaint : QObject {
        QTextEdit* edit;
        QElapsedTimer clock;
        qint64 at = -1;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && at < 0 && !edit->document()->isEmpty())
                at = clock.nsecsElapsed();
            return false;
        }
    } first;
    first.edit = edit;
    edit->viewport()->installEventFilter(&first);
    for (auto _ : state) {
        first.at = -1;
        first.clock.start();
        documents::DocumentFile::ReadTextFile(editor, path);
        edit->viewport()->repaint();
        state.SetIterationTime(static_cast<double>(first.at) / 1e9);
        box.setText(QString());
        QApplication::processEvents();
    }
    edit->viewport()->removeEventFilter(&first);
}

void openFloor(benchmark::State& state, qsizetype megabytes, Until until) {
    QPlainTextEdit edit;
    benchtext::showFloorEditor(edit, kWidth, kHeight);
    QApplication::processEvents();
    measure(state,
            {&edit, [&edit](const QString& text) { edit.setPlainText(text); },
             [&edit] {
                 QTextCursor end(edit.document());
                 end.movePosition(QTextCursor::End);
                 return edit.cursorRect(end);
             }},
            megabytes, until);
}

void registerAll() {
    for (const qsizetype megabytes : {1, 10, 50}) {
        const int iterations = megabytes == 1 ? 40 : megabytes == 10 ? 6 : 3;
        for (const Until until : {Until::FirstPaint, Until::End}) {
            const std::string suffix = "/" + std::to_string(megabytes) + "MB/" +
                                       (until == Until::FirstPaint ? "first-paint" : "end");
            benchmark::RegisterBenchmark(("BM_Open/zendry" + suffix).c_str(), openZendry, megabytes, until)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
            benchmark::RegisterBenchmark(("BM_Open/readtextfile" + suffix).c_str(), openZendryFile, megabytes,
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
}

} // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, registerAll);
}
