#include "desktop/pixels.hpp"

#include "desktop/texts.hpp"
#include "image_ops.hpp"
#include "native/byte_order.hpp"
#include "native/dib.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <limits>

namespace desktop {

namespace {

// Not in every SDK's headers: asks DWM-composed windows (browsers, UWP) for their real content.
constexpr UINT render_full_content = 0x00000002;

std::unexpected<std::string> failure(native::Text text) {
    return std::unexpected(std::string(native::tr(text)));
}

std::unexpected<std::string> unsupported_size() {
    return failure(texts::unsupported_size);
}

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
    if (!memory) return std::unexpected("Unable to allocate capture bitmap");
    const BITMAPINFO header = native::top_down_dib(static_cast<LONG>(width), static_cast<LONG>(height));
    void* bits = nullptr;
    const native::GdiObject<HBITMAP> bitmap(CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return std::unexpected("Unable to allocate capture bitmap");
    const native::Selection selected(memory, bitmap);
    const auto count = static_cast<std::size_t>(width * height);
    auto* const dib = static_cast<std::uint8_t*>(bits);

    if (untouched == Untouched::refused) mark(dib, count);
    if (!draw(memory, screen)) return failure(texts::unreadable_surface);
    GdiFlush();
    if (untouched == Untouched::refused && still_marked(dib, count)) return failure(texts::drew_nothing);

    // One pass: the conversion writes straight into the image's own buffer, so the DIB memory is
    // read exactly once.
    image::Image result{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                        std::vector<std::uint8_t>(count * 4)};
    native::rgba_from_bgrx(dib, result.pixels.data(), count);
    if (!image::valid(result)) return std::unexpected("Bitmap size mismatch");
    return result;
}

std::expected<image::Image, std::string> frame(const RECT& rect) {
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    return capture_pixels(width, height, [&](HDC memory, HDC screen) {
        // CAPTUREBLT includes layered windows (tooltips, translucent popups) in the grab.
        return BitBlt(memory, 0, 0, static_cast<int>(width), static_cast<int>(height), screen, rect.left, rect.top,
                      SRCCOPY | CAPTUREBLT) != 0;
    });
}

std::expected<image::Image, std::string> window_pixels(HWND window, const RECT& rect) {
    RECT whole{};
    if (!IsWindow(window) || !GetWindowRect(window, &whole))
        return failure(texts::window_closed);
    auto rendered = capture_pixels(std::int64_t{whole.right} - whole.left, std::int64_t{whole.bottom} - whole.top,
                                   [&](HDC memory, HDC) { return PrintWindow(window, memory, render_full_content) != 0; },
                                   Untouched::refused);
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
