#include "native/surface.hpp"

#include "native/byte_order.hpp"
#include "native/dib.hpp"
#include "native/spare.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

namespace native {

Surface::Surface(const image::Image& image)
    : pixels(buffer(image.pixels.size())), width(image.width), height(image.height) {
    // Only whole pixels are swapped; trailing bytes of a malformed buffer are copied as they are.
    const std::size_t whole = image.pixels.size() / 4;
    swap_red_blue(image.pixels.data(), pixels.data(), whole);
    std::copy(image.pixels.begin() + static_cast<std::ptrdiff_t>(whole * 4), image.pixels.end(),
              pixels.begin() + static_cast<std::ptrdiff_t>(whole * 4));
}

Surface::Surface(image::Image&& image)
    : pixels(std::move(image.pixels)), width(image.width), height(image.height) {
    swap_red_blue(pixels.data(), pixels.data(), pixels.size() / 4);
}

void Surface::paint(HDC dc, const RECT& destination) const {
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return;
    if (pixels.size() != image::byte_size(width, height)) return;

    const BITMAPINFO header = top_down_dib(static_cast<LONG>(width), static_cast<LONG>(height));

    // COLORONCOLOR drops rows and columns instead of blending them: fast, and exact at 2x zoom.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, destination.left, destination.top, destination.right - destination.left,
                  destination.bottom - destination.top, 0, 0, static_cast<int>(width), static_cast<int>(height),
                  pixels.data(), &header, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace native
