// Image operations on screen-sized inputs. The blur must cost about the same whatever its
// strength (the editor re-renders after every change); a plain separable convolution runs beside
// it for comparison. Rotation and crop run beside a plain copy of the same image.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// Arguments: width, height, sigma.
void BM_GaussianBlur(benchmark::State& state) {
    const image::Image patch =
        noise(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    const auto sigma = static_cast<float>(state.range(2));
    for (auto _ : state) benchmark::DoNotOptimize(image::gaussian_blur(patch, sigma));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_NaiveSeparableBlur(benchmark::State& state) {
    const image::Image patch =
        noise(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    const auto sigma = static_cast<float>(state.range(2));
    for (auto _ : state) benchmark::DoNotOptimize(naive_blur(patch, sigma));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void blur_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "sigma"});
    b->Args({1920, 1080, 1})->Args({1920, 1080, 15})->Args({1920, 1080, 80})->Args({600, 400, 15});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GaussianBlur)->Apply(blur_sizes);
BENCHMARK(BM_NaiveSeparableBlur)->Apply(blur_sizes);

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
