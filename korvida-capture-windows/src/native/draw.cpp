/*
 * Draws filled boxes, frames and text with GDI objects that live for a single call.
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
    // Puts the previous font back on return; text mode and colour stay changed.
    const Selection selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    std::wstring wide = w(text);
    // DrawTextW may write to its rectangle, for instance with DT_CALCRECT.
    RECT box = rect;
    DrawTextW(dc, wide.data(), -1, &box, format | DT_NOPREFIX);
}

}  // namespace native
