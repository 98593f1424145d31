/*
 * Holds an image in GDI's byte order and draws it into a rectangle of a DC. The constructors swap
 * red and blue once, into a new buffer or in place. paint() then takes one of two paths: at the
 * surface's own size it sends the pixels directly, otherwise it has stretch() build a bitmap of
 * the shown size, keeps it in stretched_ and copies from it until that size changes. The cache is
 * keyed by size alone, so pixels altered after a scaled paint would not show.
 */
#include "native/surface.hpp"

#include "native/byte_order.hpp"
#include "native/dib.hpp"
#include "native/handles.hpp"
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
    // Source and destination are the same buffer here, so each pixel is rewritten where it lies.
    swap_red_blue(pixels.data(), pixels.data(), pixels.size() / 4);
}

// bits points into memory that bitmap owns, so the two must live together; width and height are
// the key paint() compares.
struct Surface::Stretched {
    GdiObject<HBITMAP> bitmap;
    void* bits = nullptr;
    LONG width = 0;
    LONG height = 0;
};

// The pixels stretched by GDI itself into a DIB of the destination's size, so that the copy later
// shows exactly what stretching straight onto the window would.
std::shared_ptr<const Surface::Stretched> Surface::stretch(const Surface& surface, LONG width, LONG height) {
    const BITMAPINFO into = top_down_dib(width, height);
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &into, DIB_RGB_COLORS, &bits, nullptr, 0));
    const MemoryDc memory(nullptr);
    if (!bitmap || !bits || !memory) return nullptr;
    {
        const native::Selection selected(memory, bitmap);
        const BITMAPINFO from = top_down_dib(static_cast<LONG>(surface.width), static_cast<LONG>(surface.height));
        // COLORONCOLOR drops rows and columns instead of blending them: fast, and exact at 2x zoom.
        SetStretchBltMode(memory, COLORONCOLOR);
        StretchDIBits(memory, 0, 0, width, height, 0, 0, static_cast<int>(surface.width),
                      static_cast<int>(surface.height), surface.pixels.data(), &from, DIB_RGB_COLORS, SRCCOPY);
        // GDI may batch drawing calls; the flush completes the pixels before bits is read as plain
        // memory.
        GdiFlush();
    }
    return std::make_shared<const Stretched>(Stretched{std::move(bitmap), bits, width, height});
}

void Surface::paint(HDC dc, const RECT& destination) const {
    // The DIB header and GDI calls take signed sizes, so larger values are refused before the
    // casts.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return;
    if (pixels.size() != image::byte_size(width, height)) return;
    const LONG shown_width = destination.right - destination.left;
    const LONG shown_height = destination.bottom - destination.top;
    if (shown_width <= 0 || shown_height <= 0) return;

    if (static_cast<std::uint32_t>(shown_width) == width && static_cast<std::uint32_t>(shown_height) == height) {
        const BITMAPINFO header = top_down_dib(shown_width, shown_height);
        StretchDIBits(dc, destination.left, destination.top, shown_width, shown_height, 0, 0, shown_width,
                      shown_height, pixels.data(), &header, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // A 3840 x 2160 surface shown at 960 x 540 is sampled on the first paint; later paints at 960
    // x 540 go straight to the copy.
    if (!stretched_ || stretched_->width != shown_width || stretched_->height != shown_height) {
        stretched_ = stretch(*this, shown_width, shown_height);
        // The cache is now null, so the next scaled paint tries again.
        if (!stretched_) return;
    }
    const BITMAPINFO header = top_down_dib(shown_width, shown_height);
    SetDIBitsToDevice(dc, destination.left, destination.top, static_cast<DWORD>(shown_width),
                      static_cast<DWORD>(shown_height), 0, 0, 0, static_cast<UINT>(shown_height), stretched_->bits,
                      &header, DIB_RGB_COLORS);
}

}  // namespace native
