/*
 * Copies and converts four-byte pixels: cutting out a rectangle, turning clockwise, scaling
 * without blending, and reducing to one grey or three colour bytes. Each function expects a valid
 * source, leaves it unchanged and returns a new buffer, so no state is shared and calls may come
 * in any order. Rows are packed without padding, which lets the conversions walk the pixels as one
 * run.
 */
#include "image_ops.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

namespace image {

Image crop(const Image& source, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    assert(valid(source));
    // The origin is clamped before the size, so the subtractions below cannot wrap. On a source
    // 100 wide, x = 90 with width 30 yields 10 columns, and x = 120 yields none.
    x = std::min(x, source.width);
    y = std::min(y, source.height);
    width = std::min(width, source.width - x);
    height = std::min(height, source.height - y);
    Image out = blank(width, height);
    const std::size_t row_bytes = std::size_t{width} * 4;
    // With zero width but some height the loop would still run and hand memcpy pointers that may
    // be null.
    if (row_bytes == 0) return out;
    for (std::uint32_t row = 0; row < height; ++row) {
        std::memcpy(out.pixels.data() + std::size_t{row} * row_bytes, source.pixels.data() + offset(source, x, y + row),
                    row_bytes);
    }
    return out;
}

Image rotate_cw(const Image& source) {
    assert(valid(source));
    const std::uint32_t w = source.width;
    const std::uint32_t h = source.height;
    Image out = blank(h, w);
    // Square tiles keep both the rows read and the rows written in the first-level cache; a
    // straight double loop strides through memory on one side and runs several times slower.
    constexpr std::uint32_t tile = 32;
    const std::uint8_t* src = source.pixels.data();
    std::uint8_t* dst = out.pixels.data();
    for (std::uint32_t x0 = 0; x0 < w; x0 += tile) {
        const std::uint32_t x1 = std::min(w, x0 + tile);
        for (std::uint32_t y0 = 0; y0 < h; y0 += tile) {
            const std::uint32_t y1 = std::min(h, y0 + tile);
            // Source row y1 - 1 lands in target column h - y1: with h = 40, rows 32 to 39 start at
            // column 0 and rows 0 to 31 at column 8.
            for (std::uint32_t x = x0; x < x1; ++x) {
                // Source column x becomes target row x, read bottom to top.
                std::uint8_t* target = dst + (std::size_t{x} * h + (h - y1)) * 4;
                for (std::uint32_t y = y1; y-- > y0;) {
                    std::memcpy(target, src + (std::size_t{y} * w + x) * 4, 4);
                    target += 4;
                }
            }
        }
    }
    return out;
}

namespace {

// Source index under the centre of target index i when n source samples stretch over m targets.
std::uint32_t nearest_index(std::uint32_t i, std::uint32_t m, std::uint32_t n) {
    // This is (i + 0.5) * n / m in whole numbers; m = 2, n = 5 picks 1 and 3. Both m and n must be
    // non-zero.
    const std::uint64_t index = (2 * std::uint64_t{i} + 1) * n / (2 * std::uint64_t{m});
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(index, n - 1));
}

}  // namespace

Image resize_nearest(const Image& source, std::uint32_t width, std::uint32_t height) {
    assert(valid(source));
    Image out = blank(width, height);
    if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return out;
    // The column mapping is the same for every row, so its divisions are done once.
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
        // The weights sum to 1000 and 500 rounds to nearest, so white stays 255. Alpha is ignored.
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
