#include "desktop/pixels.hpp"

#include "desktop/texts.hpp"
#include "native/byte_order.hpp"
#include "native/dib.hpp"
#include "native/handles.hpp"
#include "native/spare.hpp"
#include "native/text.hpp"

#include "image/image_ops.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

namespace desktop {

namespace {

// Not in every SDK's headers: asks DWM-composed windows (browsers, UWP) for their real content.
constexpr UINT render_full_content = 0x00000002;

std::unexpected<std::string> failure(native::Text text) { return std::unexpected(std::string(native::tr(text))); }

std::unexpected<std::string> unsupported_size() { return failure(texts::unsupported_size); }

// The intersection of two rectangles, widened to 64 bits so that no difference can overflow.
struct Span {
    std::int64_t left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

Span intersection(const RECT& a, const RECT& b) {
    return {std::max<std::int64_t>(a.left, b.left), std::max<std::int64_t>(a.top, b.top),
            std::min<std::int64_t>(a.right, b.right), std::min<std::int64_t>(a.bottom, b.bottom)};
}

// A non-negative pixel count as image::crop takes it; larger ones stop at its largest value.
std::uint32_t to_size(std::int64_t count) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Blue, green, red and a fourth byte that GDI drawing sets to 0 (or 255 where it carries alpha),
// so no drawing, not even one in exactly this colour, leaves the marker as it was.
constexpr std::array<std::uint8_t, 4> untouched_marker{0x13, 0x57, 0x9B, 0x5B};

void mark(std::uint8_t* bits, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) std::memcpy(bits + i * 4, untouched_marker.data(), 4);
}

bool still_marked(const std::uint8_t* bits, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::memcmp(bits + i * 4, untouched_marker.data(), 4) != 0) return false;
    }
    return true;
}

constexpr const char* no_bitmap = "Unable to allocate capture bitmap";

// A top-down 32-bit DIB section and the memory GDI draws into.
struct Dib {
    native::GdiObject<HBITMAP> bitmap;
    std::uint8_t* bits = nullptr;
    std::int64_t width = 0, height = 0;

    static std::optional<Dib> make(HDC screen, std::int64_t width, std::int64_t height) {
        const BITMAPINFO header = native::top_down_dib(static_cast<LONG>(width), static_cast<LONG>(height));
        void* bits = nullptr;
        native::GdiObject<HBITMAP> bitmap(CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap || !bits) return std::nullopt;
        return Dib{std::move(bitmap), static_cast<std::uint8_t*>(bits), width, height};
    }
};

// Screen grabs draw into one DIB section kept from the previous grab of the same size: its pages
// are already mapped, where a new one pays a fault for each of them.
std::mutex& screen_dib_lock() {
    static std::mutex mutex;
    return mutex;
}

std::optional<Dib>& screen_dib() {
    static std::optional<Dib> kept;
    return kept;
}

bool under_wine() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Rows per BitBlt of a screen grab. On Windows the whole rectangle is one call, one read of the
// composed desktop, so no seam can run through a changing picture (under Wine, unchanged() checks
// for one). Wine reads the X screen
// through a temporary image of the requested size on every call; bands of at most 256 KB keep it
// small enough to be recycled by the allocator, where a larger one is mapped afresh each time
// (1920 x 1080 measured 10-20 ms in bands of 16-64 rows, 100-300 ms in one piece or in bands of
// 128 rows and more).
int band_rows(std::int64_t width, std::int64_t height) {
    constexpr std::int64_t band_bytes = 256 * 1024;
    if (!under_wine()) return static_cast<int>(height);
    return static_cast<int>(std::clamp<std::int64_t>(band_bytes / (width * 4), 1, height));
}

// How often a banded grab is read again after the screen changed during it.
constexpr int banded_attempts = 3;

// Copies rect of the screen into the bitmap selected into into, rows at a time.
bool copy_bands(HDC into, HDC from, const RECT& rect, int rows) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    for (int top = 0; top < height; top += rows) {
        // CAPTUREBLT includes layered windows (tooltips, translucent popups) in the grab.
        if (!BitBlt(into, 0, top, width, std::min(rows, height - top), from, rect.left, rect.top + top,
                    SRCCOPY | CAPTUREBLT)) {
            return false;
        }
    }
    return true;
}

// Whether the screen still shows, band by band, what dib holds. Bands are read at different
// moments, so a page that scrolled between two of them would leave rows of two pictures in one
// grab; read again after the last band, every band that still matches held still all along.
bool unchanged(const Dib& dib, HDC from, const RECT& rect, int rows) {
    const auto band = Dib::make(from, dib.width, rows);
    const native::MemoryDc memory(from);
    if (!band || !memory) return false;
    const native::Selection selected(memory, band->bitmap);
    const auto row_bytes = static_cast<std::size_t>(dib.width) * 4;
    for (std::int64_t top = 0; top < dib.height; top += rows) {
        const int count = static_cast<int>(std::min<std::int64_t>(rows, dib.height - top));
        if (!BitBlt(memory, 0, 0, static_cast<int>(dib.width), count, from, rect.left, rect.top + static_cast<int>(top),
                    SRCCOPY | CAPTUREBLT)) {
            return false;
        }
        GdiFlush();
        if (std::memcmp(band->bits, dib.bits + static_cast<std::size_t>(top) * row_bytes,
                        row_bytes * static_cast<std::size_t>(count)) != 0)
            return false;
    }
    return true;
}

// The shared step of every grab once the DIB exists: draw, check and convert.
std::expected<image::Image, std::string> draw_and_convert(const Dib& dib, HDC memory, HDC screen, const Draw& draw,
                                                          Untouched untouched) {
    const native::Selection selected(memory, dib.bitmap);
    const auto count = static_cast<std::size_t>(dib.width * dib.height);
    if (untouched == Untouched::refused) mark(dib.bits, count);
    if (!draw(memory, screen)) return failure(texts::unreadable_surface);
    GdiFlush();
    if (untouched == Untouched::refused && still_marked(dib.bits, count)) return failure(texts::drew_nothing);

    // One pass: the conversion writes straight into the image's own buffer, so the DIB memory is
    // read exactly once.
    image::Image result{static_cast<std::uint32_t>(dib.width), static_cast<std::uint32_t>(dib.height),
                        native::buffer(count * 4)};
    native::rgba_from_bgrx(dib.bits, result.pixels.data(), count);
    if (!image::valid(result)) return std::unexpected("Bitmap size mismatch");
    return result;
}

}  // namespace

bool grab_size_allowed(std::int64_t width, std::int64_t height) {
    // Each side is checked against the cap first, so the product cannot overflow.
    return width > 0 && height > 0 && width <= max_grab_pixels && height <= max_grab_pixels &&
           width * height <= max_grab_pixels;
}

std::expected<image::Image, std::string> capture_pixels(std::int64_t width, std::int64_t height, const Draw& draw,
                                                        Untouched untouched) {
    if (!grab_size_allowed(width, height)) return unsupported_size();
    const native::WindowDc screen(nullptr);
    if (!screen) return std::unexpected("GetDC failed");
    const native::MemoryDc memory(screen);
    if (!memory) return std::unexpected(no_bitmap);
    auto dib = Dib::make(screen, width, height);
    if (!dib) return std::unexpected(no_bitmap);
    return draw_and_convert(*dib, memory, screen, draw, untouched);
}

std::expected<image::Image, std::string> frame(const RECT& rect) {
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (!grab_size_allowed(width, height)) return unsupported_size();
    const native::WindowDc screen(nullptr);
    if (!screen) return std::unexpected("GetDC failed");
    const native::MemoryDc memory(screen);
    if (!memory) return std::unexpected(no_bitmap);

    const std::lock_guard guard(screen_dib_lock());
    auto& dib = screen_dib();
    if (!dib || dib->width != width || dib->height != height) {
        dib.reset();
        dib = Dib::make(screen, width, height);
        if (!dib) return std::unexpected(no_bitmap);
    }
    const int rows = band_rows(width, height);
    const Dib& kept = *dib;
    return draw_and_convert(
        kept, memory, screen,
        [&](HDC into, HDC from) {
        if (rows == height) return copy_bands(into, from, rect, rows);
        for (int attempt = 0; attempt < banded_attempts; ++attempt) {
            if (!copy_bands(into, from, rect, rows)) return false;
            GdiFlush();
            if (unchanged(kept, from, rect, rows)) return true;
        }
        // The screen kept changing under the bands (a page scrolling, a video playing): one read
        // in a piece is one picture, however slow.
        return copy_bands(into, from, rect, static_cast<int>(height));
        },
        Untouched::accepted);
}

std::expected<image::Image, std::string> window_pixels(HWND window, const RECT& rect) {
    RECT whole{};
    if (!IsWindow(window) || !GetWindowRect(window, &whole)) return failure(texts::window_closed);
    auto rendered = capture_pixels(
        std::int64_t{whole.right} - whole.left, std::int64_t{whole.bottom} - whole.top,
        [&](HDC memory, HDC) { return PrintWindow(window, memory, render_full_content) != 0; }, Untouched::refused);
    if (!rendered) return rendered;
    // The window rectangle includes the invisible resize borders and the drop shadow; the visible
    // frame that the caller asks for leaves them out.
    auto visible = crop(*rendered, rect, whole);
    if (!visible) return std::unexpected("The window changed size.");
    return std::move(*visible);
}

std::optional<image::Image> crop(const image::Image& image, const RECT& rect, const RECT& bounds) {
    assert(image::valid(image));
    const Span inside = intersection(rect, bounds);
    if (inside.empty()) return std::nullopt;
    // image::crop clamps the width and height to the image.
    return image::crop(image, to_size(inside.left - bounds.left), to_size(inside.top - bounds.top),
                       to_size(inside.right - inside.left), to_size(inside.bottom - inside.top));
}

}  // namespace desktop
