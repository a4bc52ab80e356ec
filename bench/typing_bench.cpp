// One typed character at the start, in the middle and at the end of a 10 MB and a 50 MB document, until the
// shown editor has repainted, against the same in a QPlainTextEdit holding the same text, in the same run.
#include "BenchMain.h"
#include "GeneratedDocument.h"

#include "platform/richtext/RichTextBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;
constexpr int kKeys = 300;

enum class Where { Start, Middle, End };

const char* nameOf(Where where) {
    return where == Where::Start ? "start" : where == Where::Middle ? "middle" : "end";
}

// The caret goes to its place and the view follows it, as a user would see it before typing.
template <class Edit> void placeCaret(Edit* edit, Where where) {
    const int last = edit->document()->characterCount() - 1;
    QTextCursor cursor(edit->document());
    cursor.setPosition(where == Where::Start ? 0 : where == Where::Middle ? last / 2 : last);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    QApplication::processEvents();
    edit->viewport()->repaint();
}

// A key press and release as the window system delivers them.
void typeA(QWidget* edit) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &release);
}

template <class Edit> void typeUntilRepainted(benchmark::State& state, Edit* edit) {
    for (auto _ : state) {
        typeA(edit);
        edit->viewport()->repaint();
    }
    benchmark::DoNotOptimize(edit->document()->characterCount());
}

void typeZendry(benchmark::State& state, qsizetype megabytes, Where where) {
    QWidget host;
    host.resize(kWidth, kHeight);
    platform::RichTextBox box(&host);
    box.widget()->setGeometry(0, 0, kWidth, kHeight);
    host.show();
    box.setText(benchtext::documentOf(megabytes));
    placeCaret(box.widget(), where);
    typeUntilRepainted(state, box.widget());
}

void typeFloor(benchmark::State& state, qsizetype megabytes, Where where) {
    QPlainTextEdit edit;
    benchtext::showFloorEditor(edit, kWidth, kHeight);
    edit.setPlainText(benchtext::documentOf(megabytes));
    placeCaret(&edit, where);
    typeUntilRepainted(state, &edit);
}

void registerAll() {
    for (const qsizetype megabytes : {10, 50}) {
        for (const Where where : {Where::Start, Where::Middle, Where::End}) {
            const std::string suffix = "/" + std::to_string(megabytes) + "MB/" + nameOf(where);
            benchmark::RegisterBenchmark(("BM_Type/zendry" + suffix).c_str(), typeZendry, megabytes, where)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kKeys);
            benchmark::RegisterBenchmark(("BM_Type/floor" + suffix).c_str(), typeFloor, megabytes, where)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kKeys);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, registerAll);
}
