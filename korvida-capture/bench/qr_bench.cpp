// Time to read a 1920 x 1080 greyscale screenshot: a page with one code, a page without any, and
// inputs built to make a detector work hard (noise, hundreds of finder-like squares), whose
// time must stay bounded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "qr/qr_reader.hpp"
#include "qr_encode.hpp"

namespace {

using qr_fixture::Grey;

constexpr std::uint32_t width = 1920;
constexpr std::uint32_t height = 1080;

void square(Grey& img, int x0, int y0, int side, std::uint8_t value) {
    for (int y = std::max(0, y0); y < std::min<int>(height, y0 + side); ++y)
        for (int x = std::max(0, x0); x < std::min<int>(width, x0 + side); ++x)
            img.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = value;
}

// Lines of text-like strokes on white, as in a document or a web page.
Grey page(std::mt19937& random) {
    Grey img = qr_fixture::canvas(width, height, 255);
    std::uniform_int_distribution<int> d(0, 9);
    for (int line = 40; line + 16 < static_cast<int>(height); line += 24)
        for (int x = 30; x + 12 < static_cast<int>(width);) {
            const int w = 2 + d(random) % 5;
            if (d(random) != 0) square(img, x, line + (d(random) < 3 ? 0 : 4), w, 40), square(img, x, line + 8, w, 40);
            x += w + 2 + (d(random) == 0 ? 8 : 0);
        }
    return img;
}

// A code with its top-left module at (left, top), in sharp square modules.
void draw_code(Grey& img, const char* text, double left, double top, double module) {
    const qr_fixture::Matrix symbol = qr_fixture::encode(text, 0, QR_ECLEVEL_M);
    qr_fixture::Placement where;
    where.centre_x = left + symbol.size * module / 2;
    where.centre_y = top + symbol.size * module / 2;
    where.module = module;
    where.smooth = false;
    qr_fixture::draw(img, symbol, where);
}

void run(benchmark::State& state, const Grey& img, bool expect_code) {
    for (auto _ : state) {
        const auto code = qr::read(img.pixels, img.width, img.height);
        if (code.has_value() != expect_code) state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(code);
    }
}

void BM_PageWithCode(benchmark::State& state) {
    std::mt19937 random(1);
    Grey img = page(random);
    draw_code(img, "https://example.com/a/page/with/a/code?id=12345", 1200, 400, 3);
    run(state, img, true);
}

void BM_PageWithoutCode(benchmark::State& state) {
    std::mt19937 random(2);
    run(state, page(random), false);
}

void BM_Noise(benchmark::State& state) {
    std::mt19937 random(3);
    run(state, qr_fixture::random_grey(random, width, height), false);
}

void BM_FinderDecoys(benchmark::State& state) {
    std::mt19937 random(4);
    // Nested squares in the 1:1:3:1:1 proportions of finder patterns.
    run(state, qr_fixture::decoys(random, width, height, 600, 8), false);
}

BENCHMARK(BM_PageWithCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWithoutCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderDecoys)->Unit(benchmark::kMillisecond);

}  // namespace
