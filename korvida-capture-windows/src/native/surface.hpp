#pragma once
// An image in the byte order GDI draws (blue, green, red, alpha), converted once so that repainting
// while the user drags never converts again. The surface is an independent copy of the image; its
// alpha bytes are carried along but the drawing is opaque.

#include "image.hpp"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace native {

struct Surface {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    Surface() = default;
    explicit Surface(const image::Image& image);
    // Takes the image's buffer over and converts it in place: no second copy of a large image.
    explicit Surface(image::Image&& image);

    // Draws the whole surface stretched into destination, nearest neighbour (no averaging, no
    // blending). A surface whose buffer does not hold width x height pixels, or one with no
    // pixels, draws nothing rather than reading past its buffer.
    void paint(HDC dc, const RECT& destination) const;

private:
    struct Stretched;
    // The pixels as last stretched, kept for the next paint at the same size: a window repainted
    // while the pointer moves then copies its view instead of sampling the whole image again.
    // Copies of the surface share it; nobody changes the pixels of a surface that has painted.
    mutable std::shared_ptr<const Stretched> stretched_;
    static std::shared_ptr<const Stretched> stretch(const Surface& surface, LONG width, LONG height);
};

}  // namespace native
