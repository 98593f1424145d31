#pragma once
// The one RGBA image type of the program: 8-bit red, green, blue, alpha per pixel, straight
// (not premultiplied) alpha, rows top to bottom with no padding. Captures always have alpha 255.
// Images move between threads; inside an annotation document they are shared immutably.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace image {

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Bytes an image of this size holds, in 64 bits. The product of two 32-bit sizes fits; only the
// factor 4 could wrap, so the result saturates there instead (no buffer can be that large anyway).
constexpr std::uint64_t byte_size(std::uint32_t width, std::uint32_t height) {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    return pixels > UINT64_MAX / 4 ? UINT64_MAX : pixels * 4;
}

// A pixel edge v (already floored or ceiled, not NaN) clamped to 0..limit, as a whole number.
constexpr std::uint32_t clamp_edge(double v, std::uint32_t limit) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, static_cast<double>(limit)));
}

// A width x height image with every byte zero (transparent black).
Image blank(std::uint32_t width, std::uint32_t height);

// True when the buffer holds exactly width x height pixels.
bool valid(const Image& image);

// Offset of pixel (x, y)'s red byte; the caller keeps x and y inside the image.
constexpr std::size_t offset(const Image& image, std::uint32_t x, std::uint32_t y) {
    return (std::size_t{y} * image.width + x) * 4;
}

}  // namespace image
