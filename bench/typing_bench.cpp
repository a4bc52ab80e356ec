// One typed character at the start, in the middle and at the end of a 10 MB and a 50 MB document, until the
// shown editor has repainted, against the same in a QPlainTextEdit holding the same text, in the same run.
#include "BenchEditor.h"
#include "BenchMain.h"
#include "GeneratedDocument.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;
constexpr int kKeys = 300;

using benchsupport::Caret;

const char* nameOf(Caret where) {
    return where == Caret::AtStart ? "start" : where == Caret::InMiddle ? "middle" : "end";
}

template <class Edit> void typeUntilRepainted(benchmark::State& state, Edit* edit) {
    for (auto _ : state) {
        benchsupport::typeA(edit);
        edit->viewport()->repaint();
    }
    benchmark::DoNotOptimize(edit->document()->characterCount());
}

void typeZendry(benchmark::State& state, qsizetype megabytes, Caret where) {
    benchsupport::ShownControl control(kWidth, kHeight);
    control.box.setText(benchtext::documentOf(megabytes));
    benchsupport::placeCaret(control.box.widget(), where);
    typeUntilRepainted(state, control.box.widget());
}

void typeFloor(benchmark::State& state, qsizetype megabytes, Caret where) {
    QPlainTextEdit edit;
    benchtext::showFloorEditor(edit, kWidth, kHeight);
    edit.setPlainText(benchtext::documentOf(megabytes));
    benchsupport::placeCaret(&edit, where);
    typeUntilRepainted(state, &edit);
}

void registerAll() {
    for (const qsizetype megabytes : {10, 50}) {
        for (const Caret where : {Caret::AtStart, Caret::InMiddle, Caret::AtEnd}) {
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
