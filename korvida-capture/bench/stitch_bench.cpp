// Cost of each path of Stitcher::push on 1920 x 1080 frames, and of compose, next to the cost of
// copying one such frame into an allocated buffer, measured 51 times in the same run. Each
// benchmark reports its fastest and its median iteration (`best_us`, `median_us`) and their ratios
// to the fastest and the median copy (`vs_copy`, `vs_copy_median`; below 1.0 is cheaper than the
// copy). The fastest runs are the steadiest figure on a shared machine: preemption only adds time.
#include "capture/stitch.hpp"
#include "scroll_page.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The benchmark copies whole stitchers between iterations. Left alone, glibc hands the freed
// megabytes back to the kernel and faults them in again, and those page faults land at random in
// the timed pushes. Keeping freed memory in the process measures a long capture's steady state.
[[maybe_unused]] const bool steady_heap = [] {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
    return true;
}();

constexpr std::uint32_t width = 1920, height = 1080;

const scroll_page::Page& page() {
    static const scroll_page::Page p = scroll_page::make({.width = width, .body = 9000, .seed = 11});
    return p;
}

image::Image view(std::uint32_t scroll) { return scroll_page::frame(page(), height, scroll); }

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Spread {
    double best = 0.0, median = 0.0;
};

Spread spread(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// Copies of one frame into an already allocated buffer: the floor of any copy.
const Spread& copy_seconds() {
    static const Spread measured = [] {
        const image::Image frame = view(0);
        std::vector<std::uint8_t> target(frame.pixels.size());
        std::vector<double> times;
        for (int i = 0; i < 51; ++i) {
            const auto start = Clock::now();
            std::memcpy(target.data(), frame.pixels.data(), frame.pixels.size());
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
            times.push_back(seconds_since(start));
        }
        return spread(times);
    }();
    return measured;
}

void BM_CopyFrame(benchmark::State& state) {
    const image::Image frame = view(0);
    std::vector<std::uint8_t> target(frame.pixels.size());
    for (auto _ : state) {
        std::memcpy(target.data(), frame.pixels.data(), frame.pixels.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.pixels.size()));
    state.counters["best_us"] = copy_seconds().best * 1e6;
    state.counters["median_us"] = copy_seconds().median * 1e6;
}

// What the program pays to duplicate a frame: a new image with the same pixels.
void BM_CopyFrameAllocating(benchmark::State& state) {
    const image::Image frame = view(0);
    for (auto _ : state) {
        image::Image copy = frame;
        benchmark::DoNotOptimize(copy.pixels.data());
    }
}

void report(benchmark::State& state, const std::vector<double>& times) {
    const Spread push = spread(times);
    state.counters["best_us"] = push.best * 1e6;
    state.counters["median_us"] = push.median * 1e6;
    state.counters["vs_copy"] = push.best / copy_seconds().best;
    state.counters["vs_copy_median"] = push.median / copy_seconds().median;
}

// Pushes `next` into a copy of `start` on every iteration; only the push is timed.
void time_push(benchmark::State& state, const stitch::Stitcher& start, const image::Image& next, bool expected) {
    std::vector<double> times;
    for (auto _ : state) {
        image::Image frame = next;
        stitch::Stitcher s = start;
        const auto begin = Clock::now();
        const auto pushed = s.push(std::move(frame));
        const double elapsed = seconds_since(begin);
        state.SetIterationTime(elapsed);
        times.push_back(elapsed);
        if (!pushed || *pushed != expected) state.SkipWithError("unexpected push result");
    }
    report(state, times);
}

stitch::Stitcher with_first(const image::Image& first) {
    stitch::Stitcher s;
    if (!s.push(first)) std::abort();
    return s;
}

void BM_PushUnchanged(benchmark::State& state) {
    const image::Image first = view(0);
    time_push(state, with_first(first), first, false);
}

void BM_PushExactScroll(benchmark::State& state) { time_push(state, with_first(view(0)), view(120), true); }

// Slight noise on every channel: no row hash matches, the tolerant search places the frame.
void BM_PushTolerantScroll(benchmark::State& state) {
    image::Image next = view(120);
    scroll_page::add_noise(next, 2, 3);
    time_push(state, with_first(view(0)), next, true);
}

// The worst case of the tolerant search: content so faint that every shift fits about equally
// well, so no shift can be abandoned after a few rows.
void BM_PushTolerantFaint(benchmark::State& state) {
    const auto faint = [](image::Image img) {
        for (std::size_t i = 0; i < img.pixels.size(); ++i) {
            if (i % 4 != 3) img.pixels[i] = static_cast<std::uint8_t>(200 + img.pixels[i] / 64);
        }
        return img;
    };
    image::Image next = faint(view(120));
    scroll_page::add_noise(next, 2, 3);
    time_push(state, with_first(faint(view(0))), next, true);
}

// A frame that lines up with nothing: every search runs to its end, then the frame is kept whole.
void BM_PushNoAlignment(benchmark::State& state) { time_push(state, with_first(view(0)), view(3000), true); }

void BM_Compose20Frames(benchmark::State& state) {
    stitch::Stitcher full;
    for (std::uint32_t i = 0; i < 20; ++i) {
        if (!full.push(view(300 * i))) std::abort();
    }
    std::vector<double> times;
    for (auto _ : state) {
        stitch::Stitcher s = full;
        const auto begin = Clock::now();
        std::optional<image::Image> composed = std::move(s).compose();
        benchmark::DoNotOptimize(composed->pixels.data());
        const double elapsed = seconds_since(begin);
        state.SetIterationTime(elapsed);
        times.push_back(elapsed);
    }
    state.counters["rows"] = full.height;
    report(state, times);
}

}  // namespace

BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFrameAllocating)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushExactScroll)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushTolerantScroll)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushTolerantFaint)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushNoAlignment)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compose20Frames)->UseManualTime()->Unit(benchmark::kMillisecond);
