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

#include "image/image_ops.hpp"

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

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// Resamples width x height pixels of C floats to new_width x new_height. load(y, row) fills row
// with source row y; store(y, row) takes target row y, in order. Rows go through once, top to
// bottom, each source row filtered across once. Memory stays a few rows however large the image:
// when enlarging (or keeping the height), a ring holds the filtered rows that the current target
// row's vertical taps reach, at most three; when shrinking, a target row can reach thousands of
// source rows (10 x 20,000 to 4,000 x 1 reaches all 20,000), so instead each target row
// accumulates the source rows as they pass, and only the few target rows that one source row
// reaches are held at a time.
template <std::size_t C, class Load, class Store>
void resample(std::uint32_t width, std::uint32_t height, std::uint32_t new_width, std::uint32_t new_height, Load load,
              Store store) {
    const Taps across = triangle_taps(width, new_width);
    const Taps down = triangle_taps(height, new_height);
    const std::size_t row_floats = std::size_t{new_width} * C;
    std::vector<float> source(std::size_t{width} * C);

    const auto filter_across = [&](std::uint32_t y, float* row) {
        load(y, source.data());
        for (std::uint32_t x = 0; x < new_width; ++x) {
            float acc[C] = {};
            const float* tap = source.data() + std::size_t{across.first[x]} * C;
            for (std::size_t k = across.begin[x]; k < across.begin[x + 1]; ++k, tap += C) {
                for (std::size_t c = 0; c < C; ++c) acc[c] += across.weights[k] * tap[c];
            }
            std::copy(acc, acc + C, row + std::size_t{x} * C);
        }
    };
    const auto taps_of = [&](std::uint32_t y) { return down.begin[y + 1] - down.begin[y]; };

    if (new_height < height) {
        // Target rows t reach source rows [first[t], first[t] + taps); both ends only grow with t,
        // so the rows in reach of one source row are consecutive, and at most `open` of them.
        std::size_t open = 1;
        for (std::uint32_t t = 0, u = 0; t < new_height; ++t) {
            while (down.first[u] + taps_of(u) <= down.first[t]) ++u;
            open = std::max<std::size_t>(open, t - u + 1);
        }
        std::vector<float> row(row_floats);
        std::vector<float> sums(open * row_floats);
        std::uint32_t low = 0;   // the first target row not yet stored
        std::uint32_t high = 0;  // the first target row not yet started
        for (std::uint32_t y = 0; y < height && low < new_height; ++y) {
            for (; high < new_height && down.first[high] <= y; ++high) {
                std::fill_n(sums.begin() + static_cast<std::ptrdiff_t>((high % open) * row_floats), row_floats, 0.0f);
            }
            filter_across(y, row.data());
            for (std::uint32_t t = low; t < high; ++t) {
                if (y >= down.first[t] + taps_of(t)) continue;
                const float w = down.weights[down.begin[t] + (y - down.first[t])];
                float* sum = sums.data() + (t % open) * row_floats;
                for (std::size_t i = 0; i < row_floats; ++i) sum[i] += w * row[i];
            }
            for (; low < high && down.first[low] + taps_of(low) <= y + 1; ++low) {
                store(low, sums.data() + (low % open) * row_floats);
            }
        }
        return;
    }

    std::size_t ring_rows = 1;
    for (std::uint32_t y = 0; y < new_height; ++y) ring_rows = std::max(ring_rows, taps_of(y));
    std::vector<float> ring(ring_rows * row_floats);
    std::vector<std::uint32_t> held(ring_rows, height);  // source row in each slot; height = none
    std::vector<float> target(row_floats);
    const auto filtered_row = [&](std::uint32_t y) -> const float* {
        const std::size_t slot = y % ring_rows;
        float* row = ring.data() + slot * row_floats;
        if (held[slot] != y) {
            held[slot] = y;
            filter_across(y, row);
        }
        return row;
    };
    for (std::uint32_t y = 0; y < new_height; ++y) {
        std::fill(target.begin(), target.end(), 0.0f);
        std::uint32_t source_y = down.first[y];
        for (std::size_t k = down.begin[y]; k < down.begin[y + 1]; ++k, ++source_y) {
            const float w = down.weights[k];
            const float* row = filtered_row(source_y);
            for (std::size_t i = 0; i < row_floats; ++i) target[i] += w * row[i];
        }
        store(y, target.data());
    }
}

}  // namespace

Image resize_triangle(const Image& source, std::uint32_t width, std::uint32_t height) {
    assert(valid(source));
    Image out = blank(width, height);
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return out;
    const auto load = [&source](std::uint32_t y, float* row) {
        const std::uint8_t* p = source.pixels.data() + offset(source, 0, y);
        for (std::uint32_t x = 0; x < source.width; ++x, p += 4, row += 4) {
            const float a = p[3];
            for (std::size_t c = 0; c < 3; ++c) row[c] = p[c] * a / 255.0f;
            row[3] = a;
        }
    };
    const auto store = [&out](std::uint32_t y, const float* row) {
        std::uint8_t* p = out.pixels.data() + offset(out, 0, y);
        for (std::uint32_t x = 0; x < out.width; ++x, p += 4, row += 4) {
            const float a = row[3];
            p[3] = to_byte(a);
            if (p[3] == 0) continue;  // fully transparent: the colour is meaningless, leave it black
            for (std::size_t c = 0; c < 3; ++c) p[c] = to_byte(row[c] * 255.0f / a);
        }
    };
    resample<4>(source.width, source.height, width, height, load, store);
    return out;
}

std::vector<std::uint8_t> resize_triangle_grey(std::span<const std::uint8_t> grey, std::uint32_t width,
                                               std::uint32_t height, std::uint32_t new_width,
                                               std::uint32_t new_height) {
    assert(grey.size() == std::size_t{width} * height);
    std::vector<std::uint8_t> out(std::size_t{new_width} * new_height);
    if (out.empty() || grey.empty()) return out;
    const auto load = [&](std::uint32_t y, float* row) {
        const auto first = grey.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * width);
        std::copy(first, first + width, row);
    };
    const auto store = [&](std::uint32_t y, const float* row) {
        std::transform(row, row + new_width, out.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * new_width),
                       to_byte);
    };
    resample<1>(width, height, new_width, new_height, load, store);
    return out;
}

}  // namespace image
