// The directional search over 10 MB with case ignored, the next match at the far end of the searched range,
// against Qt's own case-insensitive search over the same text (floor) and against a case-sensitive search of
// a text upper-cased beforehand (floor_prefolded, the fold not timed).
#include "BenchMain.h"
#include "find/DirectionalSearch.h"
#include "find/FindState.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QTextEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

using find::DirectionalSearch::Down;
using find::DirectionalSearch::Up;

constexpr qsizetype k10MB = 10 * 1024 * 1024;
const QString kSought = QStringLiteral("Dolorem"); // "dolor" abounds: many partial matches

// Prose with no match, and one match placed `at`.
QString generatedText(qsizetype at) {
    const QString line = QStringLiteral(
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt.\n");
    QString text;
    text.reserve(k10MB + line.size());
    while (text.size() < k10MB)
        text += line;
    text.replace(at, kSought.size(), QStringLiteral("dOLOREM"));
    return text;
}

const QString& downText() {
    static const QString text = generatedText(k10MB - 1000);
    return text;
}
const QString& upText() {
    static const QString text = generatedText(1000);
    return text;
}

void BM_FindDown_zendry(benchmark::State& state) {
    const QString& text = downText();
    for (auto _ : state)
        benchmark::DoNotOptimize(find::DirectionalSearch::MatchPosition(text, kSought, 0, Down, false));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_FindDown_floor(benchmark::State& state) {
    const QString& text = downText();
    for (auto _ : state)
        benchmark::DoNotOptimize(QStringView(text).indexOf(kSought, 0, Qt::CaseInsensitive));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_FindDown_floor_prefolded(benchmark::State& state) {
    const QString text = downText().toUpper();
    const QString sought = kSought.toUpper();
    for (auto _ : state)
        benchmark::DoNotOptimize(QStringView(text).indexOf(sought, 0, Qt::CaseSensitive));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_FindUp_zendry(benchmark::State& state) {
    const QString& text = upText();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            find::DirectionalSearch::MatchPosition(text, kSought, text.size(), Up, false));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_FindUp_floor(benchmark::State& state) {
    const QString& text = upText();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QStringView(text).lastIndexOf(kSought, text.size() - 2, Qt::CaseInsensitive));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_FindUp_floor_prefolded(benchmark::State& state) {
    const QString text = upText().toUpper();
    const QString sought = kSought.toUpper();
    for (auto _ : state)
        benchmark::DoNotOptimize(QStringView(text).lastIndexOf(sought, text.size() - 2, Qt::CaseSensitive));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// One whole search on the editor control: reading Text, searching and selecting the match. The floor reads
// Text and runs Qt's search; the selection is reset outside the timing.
struct EditorWithText {
    explicit EditorWithText(const QString& text) : box(&host) {
        box.setText(text);
        // Lays the document out once, as showing it would; no search should carry that.
        box.setSelStart(box.TextLength());
    }
    QWidget host;
    platform::RichTextBox box;
};

// A fresh search each round, from the start (Down) or the end (Up) of the text.
void findInDirection(benchmark::State& state, const QString& text,
                     find::DirectionalSearch::Direction direction) {
    EditorWithText editor(text);
    find::FindState findState;
    findState.FindText = kSought;
    findState.FindDirection = direction;
    for (auto _ : state) {
        state.PauseTiming();
        editor.box.setSelStart(direction == Down ? 0 : editor.box.TextLength());
        findState.FindRestart = -1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(find::DirectionalSearch::FindInDirection(findState, editor.box));
    }
}

void BM_FindInDirectionDown_zendry(benchmark::State& state) {
    findInDirection(state, downText(), Down);
}

void BM_FindInDirectionDown_floor(benchmark::State& state) {
    EditorWithText editor(downText());
    for (auto _ : state)
        benchmark::DoNotOptimize(QStringView(editor.box.Text()).indexOf(kSought, 0, Qt::CaseInsensitive));
}

void BM_FindInDirectionUp_zendry(benchmark::State& state) {
    findInDirection(state, upText(), Up);
}

void BM_FindInDirectionUp_floor(benchmark::State& state) {
    EditorWithText editor(upText());
    for (auto _ : state) {
        const QString text = editor.box.Text();
        benchmark::DoNotOptimize(
            QStringView(text).lastIndexOf(kSought, text.size() - 2, Qt::CaseInsensitive));
    }
}

} // namespace

BENCHMARK(BM_FindDown_zendry)->Name("BM_FindDown/zendry/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDown_floor)->Name("BM_FindDown/floor/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDown_floor_prefolded)
    ->Name("BM_FindDown/floor_prefolded/10MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUp_zendry)->Name("BM_FindUp/zendry/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUp_floor)->Name("BM_FindUp/floor/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUp_floor_prefolded)->Name("BM_FindUp/floor_prefolded/10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInDirectionDown_zendry)
    ->Name("BM_FindInDirectionDown/zendry/10MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FindInDirectionDown_floor)
    ->Name("BM_FindInDirectionDown/floor/10MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FindInDirectionUp_zendry)
    ->Name("BM_FindInDirectionUp/zendry/10MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FindInDirectionUp_floor)
    ->Name("BM_FindInDirectionUp/floor/10MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv) {
    return benchmain::run(argc, argv);
}
