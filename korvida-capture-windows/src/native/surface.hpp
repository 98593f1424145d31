#pragma once
// An image in the byte order GDI draws (blue, green, red, alpha), converted once so that repainting
// while the user drags never converts again. The surface is an independent copy of the image; its
// alpha bytes are carried along but the drawing is opaque.

#include "image/image.hpp"

#include <windows.h>

#include <cstdint>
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

    // Draws the surface stretched into destination, nearest neighbour (no averaging, no blending):
    // destination pixel d (from its left or top edge) shows source pixel floor((d + 0.5) x size /
    // shown size). Only the pixels inside part are drawn, and they are the same as in a paint of
    // the whole, so a window may repaint any piece of itself. A surface whose buffer does not hold
    // width x height pixels, or one with no pixels, draws nothing rather than reading past its
    // buffer.
    void paint(HDC dc, const RECT& destination, const RECT& part) const;
    void paint(HDC dc, const RECT& destination) const { paint(dc, destination, destination); }
};

}  // namespace native
