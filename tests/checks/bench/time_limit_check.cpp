// Benchmarks of known times for the runner's own test: endless work inside and outside the timed part, long
// pauses around short steps, and plain sleeps.
#include "bench/TimeLimit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

void endless(benchmark::State& state) {
    benchmain::TimeLimit limit(state);
    for (auto _ : state)
        std::this_thread::sleep_for(1h);
}

void endlessSetUp(benchmark::State& state) {
    std::this_thread::sleep_for(1h);
    for (auto _ : state) {
    }
}

// Much longer than the test's limit in all, but not in its timed part.
void mostlyPaused(benchmark::State& state) {
    benchmain::TimeLimit limit(state);
    for (auto _ : state) {
        std::this_thread::sleep_for(20ms);
        limit.pause();
        std::this_thread::sleep_for(400ms);
        limit.resume();
    }
}

void sleepFor(benchmark::State& state) {
    benchmain::TimeLimit limit(state);
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
}

} // namespace

BENCHMARK(endless)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(endlessSetUp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(mostlyPaused)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(sleepFor)->Arg(2)->Arg(400)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
