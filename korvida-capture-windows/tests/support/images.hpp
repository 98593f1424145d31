#pragma once
// Building test images pixel by pixel.

#include "image/image.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace test_support {

// A width x height image whose pixel (x, y) is pixel(x, y), given as red, green, blue, alpha.
template <typename Pixel>
image::Image generate(std::uint32_t width, std::uint32_t height, Pixel pixel) {
    image::Image out = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 4> rgba = pixel(x, y);
            std::memcpy(out.pixels.data() + image::offset(out, x, y), rgba.data(), 4);
        }
    }
    return out;
}

}  // namespace test_support
