// Triangle (linear) resampling, separable: one pass along rows, one along columns.
//
// The filter is the tent of radius 1 target pixel measured in source pixels when shrinking
// (radius = the reduction factor) and radius 1 source pixel when enlarging, the way image
// libraries implement it. Plain bilinear sampling of the four nearest pixels would skip most of
// the source when shrinking by more than two and alias; the widened tent lets every source pixel
// contribute. The weights of every target pixel are normalised over the taps that fall inside the
// source, so the borders keep their level.
//
// RGBA is filtered with premultiplied alpha: a transparent pixel's colour carries no weight.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "image_ops.hpp"

namespace image {
namespace {

struct Taps {
    std::vector<std::uint32_t> first;  // first source index of each target index
    std::vector<std::size_t> begin;    // where each target's weights start; one extra at the end
    std::vector<float> weights;
};

Taps triangle_taps(std::uint32_t from, std::uint32_t to) {
    const double scale = static_cast<double>(from) / to;
    const double radius = std::max(scale, 1.0);
    Taps taps;
    taps.first.reserve(to);
    taps.begin.reserve(std::size_t{to} + 1);
    for (std::uint32_t i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale;
        const auto lo = static_cast<std::uint32_t>(std::max(0.0, std::floor(centre - radius)));
        const auto hi = static_cast<std::uint32_t>(std::min<double>(from, std::ceil(centre + radius)));
        taps.first.push_back(lo);
        taps.begin.push_back(taps.weights.size());
        double sum = 0;
        for (std::uint32_t j = lo; j < hi; ++j) {
            const double w = std::max(0.0, 1.0 - std::abs((j + 0.5 - centre) / radius));
            taps.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        // The nearest source pixel always lies within half a pixel of the centre, so sum > 0.
        for (std::size_t k = taps.begin.back(); k < taps.weights.size(); ++k) {
            taps.weights[k] = static_cast<float>(taps.weights[k] / sum);
        }
    }
    taps.begin.push_back(taps.weights.size());
    return taps;
}

// in: width x height pixels of `channels` floats; returns new_width x new_height of them.
std::vector<float> resample(const std::vector<float>& in, std::uint32_t width, std::uint32_t height,
                            std::uint32_t new_width, std::uint32_t new_height, std::size_t channels) {
    const Taps across = triangle_taps(width, new_width);
    std::vector<float> rows(std::size_t{new_width} * height * channels);
    for (std::uint32_t y = 0; y < height; ++y) {
        const float* source = in.data() + std::size_t{y} * width * channels;
        float* target = rows.data() + std::size_t{y} * new_width * channels;
        for (std::uint32_t x = 0; x < new_width; ++x, target += channels) {
            const float* tap = source + std::size_t{across.first[x]} * channels;
            for (std::size_t k = across.begin[x]; k < across.begin[x + 1]; ++k, tap += channels) {
                for (std::size_t c = 0; c < channels; ++c) target[c] += across.weights[k] * tap[c];
            }
        }
    }

    const Taps down = triangle_taps(height, new_height);
    const std::size_t row_floats = std::size_t{new_width} * channels;
    std::vector<float> out(row_floats * new_height);
    for (std::uint32_t y = 0; y < new_height; ++y) {
        float* target = out.data() + std::size_t{y} * row_floats;
        const float* tap = rows.data() + std::size_t{down.first[y]} * row_floats;
        for (std::size_t k = down.begin[y]; k < down.begin[y + 1]; ++k, tap += row_floats) {
            const float w = down.weights[k];
            for (std::size_t i = 0; i < row_floats; ++i) target[i] += w * tap[i];
        }
    }
    return out;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

Image resize_triangle(const Image& source, std::uint32_t width, std::uint32_t height) {
    assert(valid(source));
    Image out = blank(width, height);
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return out;

    std::vector<float> premultiplied(source.pixels.size());
    for (std::size_t i = 0; i < source.pixels.size(); i += 4) {
        const float a = source.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) premultiplied[i + c] = source.pixels[i + c] * a / 255.0f;
        premultiplied[i + 3] = a;
    }
    const std::vector<float> result = resample(premultiplied, source.width, source.height, width, height, 4);
    for (std::size_t i = 0; i < result.size(); i += 4) {
        const float a = result[i + 3];
        const std::uint8_t alpha = to_byte(a);
        out.pixels[i + 3] = alpha;
        if (alpha == 0) continue;  // fully transparent: the colour is meaningless, leave it black
        for (std::size_t c = 0; c < 3; ++c) out.pixels[i + c] = to_byte(result[i + c] * 255.0f / a);
    }
    return out;
}

std::vector<std::uint8_t> resize_triangle_grey(std::span<const std::uint8_t> grey, std::uint32_t width,
                                               std::uint32_t height, std::uint32_t new_width,
                                               std::uint32_t new_height) {
    assert(grey.size() == std::size_t{width} * height);
    std::vector<std::uint8_t> out(std::size_t{new_width} * new_height);
    if (out.empty() || grey.empty()) return out;
    const std::vector<float> source(grey.begin(), grey.end());
    const std::vector<float> result = resample(source, width, height, new_width, new_height, 1);
    std::transform(result.begin(), result.end(), out.begin(), to_byte);
    return out;
}

}  // namespace image
