#pragma once

// A time limit on the timed part of one benchmark run, for floors that may take for ever. The runner sets
// BENCH_LIMIT_SECONDS for such a floor and runs it in a process of its own; without it the limit does
// nothing. When the timed part passes the limit, the process prints "time_limit_passed_ms: N", N the time
// spent so far over the run's iterations (a lower bound of the figure), and ends at once: the work in hand
// cannot be cut short any other way.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace benchmain {

class TimeLimit {
public:
    // Made just before the timed loop, whose first step starts the clock.
    explicit TimeLimit(benchmark::State& state) : state_(state) {
        const double seconds =
            std::atof(std::getenv("BENCH_LIMIT_SECONDS") ? std::getenv("BENCH_LIMIT_SECONDS") : "");
        if (seconds <= 0)
            return;
        limit_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        runningSince_ = Clock::now();
        watch_ = std::thread([this] { watch(); });
    }

    ~TimeLimit() {
        if (!watch_.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        watch_.join();
    }

    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

    // In place of the state's own calls: the limit counts only what the figure counts.
    void pause() {
        state_.PauseTiming();
        std::lock_guard<std::mutex> lock(mutex_);
        spent_ += Clock::now() - runningSince_;
        running_ = false;
        changed_.notify_one();
    }

    void resume() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            runningSince_ = Clock::now();
            running_ = true;
            changed_.notify_one();
        }
        state_.ResumeTiming();
    }

private:
    using Clock = std::chrono::steady_clock;

    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (!running_) {
                changed_.wait(lock);
                continue;
            }
            const Clock::time_point end = runningSince_ + (limit_ - spent_);
            if (changed_.wait_until(lock, end) == std::cv_status::timeout && running_ && !done_ &&
                Clock::now() >= runningSince_ + (limit_ - spent_)) {
                const double spentMs =
                    std::chrono::duration<double, std::milli>(spent_ + (Clock::now() - runningSince_))
                        .count();
                std::printf("time_limit_passed_ms: %.3f\n",
                            spentMs / static_cast<double>(state_.max_iterations));
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
    }

    benchmark::State& state_;
    Clock::duration limit_{};
    Clock::duration spent_{};
    Clock::time_point runningSince_;
    bool running_ = true;
    bool done_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread watch_;
};

} // namespace benchmain
