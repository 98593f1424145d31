#pragma once
// Repeated wall-clock timing for the Windows benchmarks (Google Benchmark is not cross-built).

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

struct Timing {
    double median_ms, min_ms;
};

// Runs work the given number of times (at least once) and keeps the median and the fastest run.
// No warm-up: a caller that wants one runs work once first.
inline Timing measure(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < std::max(runs, 1); ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

}  // namespace bench
