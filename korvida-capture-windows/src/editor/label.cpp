/*
 * Draws one line of text with GDI into a memory bitmap and returns it as an image whose alpha is
 * the glyph coverage. The font is selected first because the measured text sets the bitmap's size;
 * white text is then drawn on black and its bytes are recoloured. Nothing is kept between calls.
 */
#include "editor/label.hpp"

#include "native/dib.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace editor {

namespace {

constexpr int label_weight = 550;
constexpr int padding = 4;

// GDI takes a negative height as character height and a positive one as cell height, so 18.4 gives
// -18. Not-a-number gives 0, GDI's default height. The lower bound is one above the smallest int,
// whose negation would overflow.
int font_height(float text_size) {
    const double rounded = std::round(static_cast<double>(text_size));
    if (std::isnan(rounded)) return 0;
    return -static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min() + 1),
                                        static_cast<double>(std::numeric_limits<int>::max())));
}

// DT_NOPREFIX keeps '&' a character; DT_SINGLELINE keeps the text on one line as typed.
constexpr UINT text_format = DT_NOPREFIX | DT_SINGLELINE;

SIZE measure(HDC dc, std::wstring& text) {
    RECT box{};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box, text_format | DT_CALCRECT);
    return {std::clamp<LONG>(box.right - box.left + padding, 1, label_max_width),
            std::clamp<LONG>(box.bottom - box.top + padding, 1, label_max_height)};
}

// The white text's blue byte is its coverage; the mark's colour goes under it.
image::Image coloured(const std::uint8_t* dib, SIZE size, document::Colour colour) {
    image::Image out = image::blank(static_cast<std::uint32_t>(size.cx), static_cast<std::uint32_t>(size.cy));
    const std::size_t count = out.pixels.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* to = out.pixels.data() + i * 4;
        to[0] = colour[0];
        to[1] = colour[1];
        to[2] = colour[2];
        // Antialiased grey text has equal colour bytes, so one is enough: 128 under pure red gives
        // 255, 0, 0, 128.
        to[3] = dib[i * 4];
    }
    return out;
}

}  // namespace

std::optional<image::Image> label_bitmap(std::string_view text, float text_size, document::Colour colour) {
    const native::MemoryDc dc(nullptr);
    if (!dc) return std::nullopt;
    const native::GdiObject<HFONT> font(CreateFontW(font_height(text_size), 0, 0, 0, label_weight, FALSE, FALSE, FALSE,
                                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                                    ANTIALIASED_QUALITY, 0, L"Segoe UI"));
    const native::Selection font_selected(dc, font);
    std::wstring wide = native::w(text);
    const SIZE size = measure(dc, wide);

    const BITMAPINFO info = native::top_down_dib(size.cx, size.cy);
    void* bits = nullptr;
    const native::GdiObject<HBITMAP> bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return std::nullopt;
    // Declared after the bitmap, so the selection ends before the bitmap is deleted.
    const native::Selection bitmap_selected(dc, bitmap);

    PatBlt(dc, 0, 0, size.cx, size.cy, BLACKNESS);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    // Starting at 2, 2 puts half of the measured padding before the text and leaves the other half
    // after it.
    RECT box{2, 2, size.cx, size.cy};
    DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &box, text_format);
    // GDI may batch drawing calls; the flush completes them before the bits are read directly.
    GdiFlush();
    return coloured(static_cast<const std::uint8_t*>(bits), size, colour);
}

}  // namespace editor
