#include "image/image_ops.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "image/prefetch.hpp"

namespace image {

Image crop(const Image& source, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    assert(valid(source));
    x = std::min(x, source.width);
    y = std::min(y, source.height);
    width = std::min(width, source.width - x);
    height = std::min(height, source.height - y);
    // Appended row by row into reserved memory: clearing the buffer first would cost a second copy.
    Image out{width, height, {}};
    out.pixels.reserve(static_cast<std::size_t>(byte_size(width, height)));
    const std::size_t row_bytes = std::size_t{width} * 4;
    for (std::uint32_t row = 0; row < height && row_bytes > 0; ++row) {
        const auto first = source.pixels.begin() + static_cast<std::ptrdiff_t>(offset(source, x, y + row));
        out.pixels.insert(out.pixels.end(), first, first + static_cast<std::ptrdiff_t>(row_bytes));
    }
    return out;
}

Image rotate_cw(const Image& source) {
    assert(valid(source));
    const std::uint32_t w = source.width;
    const std::uint32_t h = source.height;
    // Target row x is source column x read bottom to top. The target is built a band of rows at a
    // time: a band of source columns is gathered into a small buffer (each source row gives one
    // 256-byte run, four cache lines) and then appended whole, so the large buffer is written
    // once, in order, and never cleared first. Turning pixel by pixel straight into a cleared
    // target strides through memory on one side and runs several times slower.
    constexpr std::uint32_t band = 64;
    constexpr std::uint32_t ahead = 16;  // rows
    const std::size_t source_row = std::size_t{w} * 4;
    Image out{h, w, {}};
    out.pixels.reserve(static_cast<std::size_t>(byte_size(h, w)));
    const std::size_t target_row = std::size_t{h} * 4;
    std::vector<std::uint8_t> rows(band * target_row);
    for (std::uint32_t x0 = 0; x0 < w; x0 += band) {
        const std::uint32_t count = std::min(band, w - x0);
        const std::size_t run = std::size_t{count} * 4;
        for (std::uint32_t y = 0; y < h; ++y) {
            const std::uint8_t* from = source.pixels.data() + offset(source, x0, y);
            // The source rows lie pages apart, beyond what the hardware prefetcher follows.
            if (y + ahead < h) {
                const std::uint8_t* later = from + ahead * source_row;
                for (std::size_t b = 0; b < run; b += 64) cache::prefetch(later + b);
                cache::prefetch(later + run - 1);
            }
            std::uint8_t* to = rows.data() + std::size_t{h - 1 - y} * 4;
            for (std::uint32_t c = 0; c < count; ++c) std::memcpy(to + c * target_row, from + std::size_t{c} * 4, 4);
        }
        out.pixels.insert(out.pixels.end(), rows.begin(),
                          rows.begin() + static_cast<std::ptrdiff_t>(count * target_row));
    }
    return out;
}

// Both mirrors at once reverse the order of the pixels, so a quarter turn the other way is the
// clockwise turn (written once, in order) followed by one reversal in place.
Image rotate_ccw(const Image& source) {
    Image out = rotate_cw(source);
    const std::size_t count = out.pixels.size() / 4;
    for (std::size_t i = 0, j = count; i + 1 < j; ++i, --j) {
        std::uint8_t* a = out.pixels.data() + 4 * i;
        std::uint8_t* b = out.pixels.data() + 4 * (j - 1);
        for (int c = 0; c < 4; ++c) std::swap(a[c], b[c]);
    }
    return out;
}

Image flip_horizontal(const Image& source) {
    assert(valid(source));
    Image out{source.width, source.height, std::vector<std::uint8_t>(source.pixels.size())};
    for (std::uint32_t y = 0; y < source.height; ++y) {
        const std::uint8_t* from = source.pixels.data() + offset(source, 0, y);
        std::uint8_t* to = out.pixels.data() + offset(out, 0, y);
        for (std::uint32_t x = 0; x < source.width; ++x)
            std::memcpy(to + std::size_t{source.width - 1 - x} * 4, from + std::size_t{x} * 4, 4);
    }
    return out;
}

Image flip_vertical(const Image& source) {
    assert(valid(source));
    Image out{source.width, source.height, {}};
    out.pixels.reserve(source.pixels.size());
    const std::size_t row_bytes = std::size_t{source.width} * 4;
    for (std::uint32_t y = source.height; y-- > 0;) {
        const auto first = source.pixels.begin() + static_cast<std::ptrdiff_t>(offset(source, 0, y));
        out.pixels.insert(out.pixels.end(), first, first + static_cast<std::ptrdiff_t>(row_bytes));
    }
    return out;
}

namespace {

// Source index under the centre of target index i when n source samples stretch over m targets.
std::uint32_t nearest_index(std::uint32_t i, std::uint32_t m, std::uint32_t n) {
    const std::uint64_t index = (2 * std::uint64_t{i} + 1) * n / (2 * std::uint64_t{m});
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(index, n - 1));
}

}  // namespace

Image resize_nearest(const Image& source, std::uint32_t width, std::uint32_t height) {
    assert(valid(source));
    Image out = blank(width, height);
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return out;
    std::vector<std::uint32_t> columns(width);
    for (std::uint32_t x = 0; x < width; ++x) columns[x] = nearest_index(x, width, source.width);
    std::uint8_t* target = out.pixels.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = source.pixels.data() + offset(source, 0, nearest_index(y, height, source.height));
        for (std::uint32_t x = 0; x < width; ++x) {
            std::memcpy(target, row + std::size_t{columns[x]} * 4, 4);
            target += 4;
        }
    }
    return out;
}

std::vector<std::uint8_t> greyscale(const Image& source) {
    assert(valid(source));
    const std::size_t count = std::size_t{source.width} * source.height;
    std::vector<std::uint8_t> grey(count);
    const std::uint8_t* p = source.pixels.data();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        grey[i] = static_cast<std::uint8_t>((299u * p[0] + 587u * p[1] + 114u * p[2] + 500u) / 1000u);
    }
    return grey;
}

std::vector<std::uint8_t> to_rgb(const Image& source) {
    assert(valid(source));
    const std::size_t count = std::size_t{source.width} * source.height;
    std::vector<std::uint8_t> rgb(count * 3);
    const std::uint8_t* p = source.pixels.data();
    std::uint8_t* q = rgb.data();
    for (std::size_t i = 0; i < count; ++i, p += 4, q += 3) {
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
    }
    return rgb;
}

}  // namespace image
