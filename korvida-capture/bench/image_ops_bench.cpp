// Image operations on screen-sized inputs. The blur must cost about the same whatever its
// strength (the editor re-renders after every change); a plain separable convolution runs beside
// it for comparison. Each blur strength also reports `error`: the largest distance, in levels, of
// any byte of ours from the exact Gaussian's unrounded value, on a 160 x 90 patch of the same
// noise (rounding alone makes 0.5). Rotation and crop run beside a plain copy of the same image.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/image_blur.hpp"
#include "image/image_ops.hpp"
#include "images.hpp"

namespace {

// Opaque noise: no run of equal pixels for any operation to take a shortcut on.
image::Image noise(std::uint32_t width, std::uint32_t height) {
    return image_fixture::random_image(width, height, 42, true);
}

// The textbook method: a sampled Gaussian of radius 3 sigma, along rows then down columns, the
// kernel renormalised where it leaves the patch. Cost grows with sigma.
image::Image naive_blur(const image::Image& patch, float sigma) {
    const auto radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(2 * radius + 1);
    for (int i = -radius; i <= radius; ++i)
        kernel[i + radius] = std::exp(-static_cast<float>(i * i) / (2 * sigma * sigma));
    const int w = static_cast<int>(patch.width), h = static_cast<int>(patch.height);
    std::vector<float> mid(patch.pixels.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc[4] = {}, weight = 0;
            for (int k = std::max(-radius, -x); k <= std::min(radius, w - 1 - x); ++k) {
                const float g = kernel[k + radius];
                const std::uint8_t* p = &patch.pixels[(std::size_t(y) * w + x + k) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += g * p[c];
                weight += g;
            }
            for (int c = 0; c < 4; ++c) mid[(std::size_t(y) * w + x) * 4 + c] = acc[c] / weight;
        }
    }
    image::Image out = image::blank(patch.width, patch.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float acc[4] = {}, weight = 0;
            for (int k = std::max(-radius, -y); k <= std::min(radius, h - 1 - y); ++k) {
                const float g = kernel[k + radius];
                const float* p = &mid[(std::size_t(y + k) * w + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += g * p[c];
                weight += g;
            }
            for (int c = 0; c < 4; ++c)
                out.pixels[(std::size_t(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(acc[c] / weight + 0.5f);
        }
    }
    return out;
}

// The exact Gaussian of an opaque patch, separable, every pixel of a line weighted, renormalised
// over the line, in double precision and unrounded; the largest distance of ours from it.
double error_levels(const image::Image& ours, const image::Image& patch, double sigma) {
    const std::uint32_t w = patch.width, h = patch.height;
    std::vector<double> v(patch.pixels.begin(), patch.pixels.end());
    const auto pass = [sigma, &v](std::uint32_t lines, std::uint32_t length, std::size_t step, std::size_t line_step) {
        std::vector<double> out(v.size());
        for (std::uint32_t line = 0; line < lines; ++line)
            for (std::uint32_t i = 0; i < length; ++i) {
                double acc[3] = {}, weight = 0;
                for (std::uint32_t j = 0; j < length; ++j) {
                    const double d = static_cast<double>(i) - j, g = std::exp(-d * d / (2 * sigma * sigma));
                    weight += g;
                    for (int c = 0; c < 3; ++c) acc[c] += g * v[line * line_step + j * step + c];
                }
                for (int c = 0; c < 3; ++c) out[line * line_step + i * step + c] = acc[c] / weight;
            }
        v = std::move(out);
    };
    pass(h, w, 4, std::size_t{w} * 4);
    pass(w, h, std::size_t{w} * 4, 4);
    double worst = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(ours.pixels[i] - v[i]));
    return worst;
}

// Arguments: width, height, sigma in tenths. The opaque path, as for every capture; strengths
// below 1, which the editor clamps to 1, show the short kernel's cost where its taps are fewest.
void BM_GaussianBlur(benchmark::State& state) {
    const auto w = static_cast<std::uint32_t>(state.range(0)), h = static_cast<std::uint32_t>(state.range(1));
    const image::Image patch = noise(w, h);
    const float sigma = static_cast<float>(state.range(2)) / 10.0f;
    for (auto _ : state) {
        image::Image out = patch;
        image::blur::opaque(out, {0, 0, w, h}, sigma);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
    const image::Image small = noise(160, 90);
    image::Image blurred = small;
    image::blur::opaque(blurred, {0, 0, 160, 90}, sigma);
    state.counters["error"] = error_levels(blurred, small, sigma);
}

void BM_NaiveSeparableBlur(benchmark::State& state) {
    const image::Image patch =
        noise(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    const float sigma = static_cast<float>(state.range(2)) / 10.0f;
    for (auto _ : state) benchmark::DoNotOptimize(naive_blur(patch, sigma));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void blur_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "sigma10"});
    for (const int tenths : {5, 10, 20, 30, 50, 150, 800}) b->Args({1920, 1080, tenths});
    b->Args({600, 400, 150});
    b->Unit(benchmark::kMillisecond);
}

void naive_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "sigma10"});
    b->Args({1920, 1080, 10})->Args({1920, 1080, 150})->Args({600, 400, 150});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GaussianBlur)->Apply(blur_sizes);
BENCHMARK(BM_NaiveSeparableBlur)->Apply(naive_sizes);

const image::Image& uhd() {
    static const image::Image img = noise(3840, 2160);
    return img;
}

void BM_Copy3840x2160(benchmark::State& state) {
    for (auto _ : state) {
        image::Image copy = uhd();
        benchmark::DoNotOptimize(copy.pixels.data());
    }
}

void BM_RotateCw3840x2160(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(image::rotate_cw(uhd()));
}

// A crop that keeps nearly everything: the most a crop ever moves.
void BM_Crop3840x2160(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(image::crop(uhd(), 1, 1, 3838, 2158));
}

BENCHMARK(BM_Copy3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateCw3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crop3840x2160)->Unit(benchmark::kMillisecond);

// Pixelating a 600 x 400 patch at strength 15: triangle down to 40 x 27, nearest back up.
void BM_Pixelate600x400(benchmark::State& state) {
    const image::Image patch = noise(600, 400);
    for (auto _ : state)
        benchmark::DoNotOptimize(image::resize_nearest(image::resize_triangle(patch, 40, 27), 600, 400));
}

// The text-recognition path for a 7680 x 4320 image and a 2600-pixel engine limit.
void BM_GreyscaleAndDownscale7680x4320(benchmark::State& state) {
    const image::Image img = noise(7680, 4320);
    for (auto _ : state)
        benchmark::DoNotOptimize(image::resize_triangle_grey(image::greyscale(img), 7680, 4320, 2600, 1462));
}

BENCHMARK(BM_Pixelate600x400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyscaleAndDownscale7680x4320)->Unit(benchmark::kMillisecond);

}  // namespace
