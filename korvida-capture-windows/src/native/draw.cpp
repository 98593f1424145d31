/*
 * Paints rectangles and text with GDI, each helper holding its brush or font selection only for
 * the length of the call. Text is converted to wide characters before it is drawn or measured.
 * Double buffering hands the drawing callback a memory DC instead, on which the other helpers work
 * unchanged.
 */
#include "native/draw.hpp"

#include "native/handles.hpp"
#include "native/text.hpp"

#include <string>

namespace native {

void fill(HDC dc, const RECT& rect, COLORREF colour) {
    const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush);
}

void outline(HDC dc, const RECT& rect, COLORREF colour) {
    const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FrameRect(dc, &rect, brush);
}

void label(HDC dc, std::string_view text, const RECT& rect, COLORREF colour, HFONT font, UINT format) {
    const Selection selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    std::wstring wide = w(text);
    RECT box = rect;
    DrawTextW(dc, wide.data(), -1, &box, format | DT_NOPREFIX);
}

void opaque_line(HDC dc, std::string_view text, const RECT& rect, COLORREF colour, COLORREF background, HFONT font) {
    const Selection selected(dc, font);
    const std::wstring wide = w(text);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SetTextColor(dc, colour);
    SetBkColor(dc, background);
    // With TA_CENTER the x passed below is the middle of the text, not its left edge.
    const UINT align = SetTextAlign(dc, TA_CENTER | TA_TOP);
    // For a rect from 10 to 40 and a text height of 16, y is 10 + (30 - 16) / 2 = 17.
    const int y = rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2;
    ExtTextOutW(dc, (rect.left + rect.right) / 2, y, ETO_OPAQUE | ETO_CLIPPED, &rect, wide.c_str(),
                static_cast<UINT>(wide.size()), nullptr);
    SetTextAlign(dc, align);
}

void buffered(HDC dc, const RECT& rect, const std::function<void(HDC)>& draw) {
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    const MemoryDc memory(dc);
    const GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!memory || !bitmap) {
        draw(dc);
        return;
    }
    // Declared after the bitmap so that it is deselected before being deleted.
    const Selection selected(memory, bitmap);
    // Shifts the origin so that a rect starting at (100, 50) lands on the bitmap's (0, 0).
    SetViewportOrgEx(memory, -rect.left, -rect.top, nullptr);
    draw(memory);
    // Without this reset, BitBlt's source (0, 0) would still be shifted.
    SetViewportOrgEx(memory, 0, 0, nullptr);
    BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
}

LONG text_width(HDC dc, std::string_view text, HFONT font) {
    const Selection selected(dc, font);
    std::wstring wide = w(text);
    RECT box{};
    // DT_CALCRECT only grows the empty box to fit the text and draws nothing.
    if (!DrawTextW(dc, wide.data(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX)) return 0;
    return box.right - box.left;
}

}  // namespace native
