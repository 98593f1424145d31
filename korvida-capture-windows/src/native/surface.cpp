#include "native/surface.hpp"

#include "native/byte_order.hpp"
#include "native/dib.hpp"
#include "native/spare.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace native {

Surface::Surface(const image::Image& image)
    : pixels(buffer(image.pixels.size())), width(image.width), height(image.height) {
    // Only whole pixels are swapped; trailing bytes of a malformed buffer are copied as they are.
    const std::size_t whole = image.pixels.size() / 4;
    swap_red_blue(image.pixels.data(), pixels.data(), whole);
    std::copy(image.pixels.begin() + static_cast<std::ptrdiff_t>(whole * 4), image.pixels.end(),
              pixels.begin() + static_cast<std::ptrdiff_t>(whole * 4));
}

Surface::Surface(image::Image&& image) : pixels(std::move(image.pixels)), width(image.width), height(image.height) {
    swap_red_blue(pixels.data(), pixels.data(), pixels.size() / 4);
}

namespace {

// The source pixel that destination pixel d of shown shows, for a side of size pixels.
std::uint32_t source_of(LONG d, LONG shown, std::uint32_t size) {
    const std::uint64_t at = (2 * static_cast<std::uint64_t>(d) + 1) * size / (2 * static_cast<std::uint64_t>(shown));
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(at, size - 1));
}

// Reused between paints: a window repainted while the pointer moves would otherwise allocate its
// visible part anew every time.
thread_local std::vector<std::uint8_t> sampled;
thread_local std::vector<std::uint32_t> columns;

}  // namespace

// Sampled here rather than by StretchDIBits: GDI's stretch of a piece need not pick the pixels its
// stretch of the whole picks, and a window repaints pieces (scrolled-in strips, the pointer's
// trail). Copying the ready piece is also cheaper than stretching the whole visible part.
void Surface::paint(HDC dc, const RECT& destination, const RECT& part) const {
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return;
    if (pixels.size() != image::byte_size(width, height)) return;
    RECT drawn{};
    if (!IntersectRect(&drawn, &destination, &part)) return;
    const LONG shown_width = destination.right - destination.left;
    const LONG shown_height = destination.bottom - destination.top;
    const LONG w = drawn.right - drawn.left;
    const LONG h = drawn.bottom - drawn.top;
    const LONG x0 = drawn.left - destination.left;
    const LONG y0 = drawn.top - destination.top;
    const std::size_t stride = std::size_t{width} * 4;
    // Rows from the first drawn one, so that where a top-down DIB's source rectangle starts is
    // never in doubt.
    const BITMAPINFO piece = top_down_dib(static_cast<LONG>(width), h);
    if (static_cast<std::uint32_t>(shown_width) == width && static_cast<std::uint32_t>(shown_height) == height) {
        StretchDIBits(dc, drawn.left, drawn.top, w, h, x0, 0, w, h,
                      pixels.data() + static_cast<std::size_t>(y0) * stride, &piece, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    columns.resize(static_cast<std::size_t>(w));
    for (LONG i = 0; i < w; ++i) columns[static_cast<std::size_t>(i)] = source_of(x0 + i, shown_width, width);
    const std::size_t row_bytes = static_cast<std::size_t>(w) * 4;
    sampled.resize(row_bytes * static_cast<std::size_t>(h));
    std::uint32_t previous = UINT32_MAX;
    for (LONG r = 0; r < h; ++r) {
        std::uint8_t* out = sampled.data() + static_cast<std::size_t>(r) * row_bytes;
        const std::uint32_t row = source_of(y0 + r, shown_height, height);
        if (row == previous) {
            std::memcpy(out, out - row_bytes, row_bytes);
            continue;
        }
        previous = row;
        const std::uint8_t* in = pixels.data() + row * stride;
        for (std::size_t i = 0; i < columns.size(); ++i) std::memcpy(out + 4 * i, in + 4 * std::size_t{columns[i]}, 4);
    }
    const BITMAPINFO header = top_down_dib(w, h);
    StretchDIBits(dc, drawn.left, drawn.top, w, h, 0, 0, w, h, sampled.data(), &header, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace native
