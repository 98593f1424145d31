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
    const Selection selected(memory, bitmap);
    SetViewportOrgEx(memory, -rect.left, -rect.top, nullptr);
    draw(memory);
    SetViewportOrgEx(memory, 0, 0, nullptr);
    BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
}

LONG text_width(HDC dc, std::string_view text, HFONT font) {
    const Selection selected(dc, font);
    std::wstring wide = w(text);
    RECT box{};
    if (!DrawTextW(dc, wide.data(), -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX)) return 0;
    return box.right - box.left;
}

}  // namespace native
