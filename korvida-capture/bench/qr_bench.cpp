// Time to read a 1920 x 1080 greyscale screenshot: a page with one code, a page without any, and
// inputs built to make a detector work hard (noise, hundreds of finder-like squares), whose
// time must stay bounded.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <algorithm>
#include <random>
#include <vector>

#include "qr/qr_reader.hpp"

namespace {

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;

using Pixels = std::vector<std::uint8_t>;

void square(Pixels& img, int x0, int y0, int side, std::uint8_t value) {
    for (int y = std::max(0, y0); y < std::min<int>(kHeight, y0 + side); ++y)
        for (int x = std::max(0, x0); x < std::min<int>(kWidth, x0 + side); ++x) img[static_cast<std::size_t>(y) * kWidth + x] = value;
}

// Lines of text-like strokes on white, as in a document or a web page.
Pixels page(std::mt19937& random) {
    Pixels img(std::size_t{kWidth} * kHeight, 255);
    std::uniform_int_distribution<int> d(0, 9);
    for (int line = 40; line + 16 < static_cast<int>(kHeight); line += 24)
        for (int x = 30; x + 12 < static_cast<int>(kWidth);) {
            const int w = 2 + d(random) % 5;
            if (d(random) != 0) square(img, x, line + (d(random) < 3 ? 0 : 4), w, 40), square(img, x, line + 8, w, 40);
            x += w + 2 + (d(random) == 0 ? 8 : 0);
        }
    return img;
}

void draw_code(Pixels& img, const char* text, int x0, int y0, int module) {
    QRcode* code = QRcode_encodeString(text, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    square(img, x0 - 4 * module, y0 - 4 * module, (code->width + 8) * module, 255);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1) square(img, x0 + x * module, y0 + y * module, module, 0);
    QRcode_free(code);
}

Pixels noise(std::mt19937& random) {
    Pixels img(std::size_t{kWidth} * kHeight);
    for (auto& p : img) p = static_cast<std::uint8_t>(random());
    return img;
}

// Nested squares in the 1:1:3:1:1 proportions of finder patterns, at random places and sizes.
Pixels decoys(std::mt19937& random) {
    Pixels img(std::size_t{kWidth} * kHeight, 255);
    std::uniform_int_distribution<int> m(1, 8), x(0, kWidth - 1), y(0, kHeight - 1);
    for (int i = 0; i < 600; ++i) {
        const int s = m(random), px = x(random), py = y(random);
        square(img, px, py, 7 * s, 0);
        square(img, px + s, py + s, 5 * s, 255);
        square(img, px + 2 * s, py + 2 * s, 3 * s, 0);
    }
    return img;
}

void run(benchmark::State& state, const Pixels& img, bool expect_code) {
    for (auto _ : state) {
        const auto code = qr::read(img, kWidth, kHeight);
        if (code.has_value() != expect_code) state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(code);
    }
}

void BM_PageWithCode(benchmark::State& state) {
    std::mt19937 random(1);
    Pixels img = page(random);
    draw_code(img, "https://example.com/a/page/with/a/code?id=12345", 1200, 400, 3);
    run(state, img, true);
}

void BM_PageWithoutCode(benchmark::State& state) {
    std::mt19937 random(2);
    run(state, page(random), false);
}

void BM_Noise(benchmark::State& state) {
    std::mt19937 random(3);
    run(state, noise(random), false);
}

void BM_FinderDecoys(benchmark::State& state) {
    std::mt19937 random(4);
    run(state, decoys(random), false);
}

BENCHMARK(BM_PageWithCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageWithoutCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderDecoys)->Unit(benchmark::kMillisecond);

}  // namespace
