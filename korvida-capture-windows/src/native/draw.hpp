#pragma once
// Simple GDI drawing shared by the overlay and the editor. Colours are COLORREF (0x00BBGGRR).

#include <windows.h>

#include <string_view>

namespace native {

void fill(HDC dc, const RECT& rect, COLORREF colour);

// A one-pixel frame just inside the rectangle.
void outline(HDC dc, const RECT& rect, COLORREF colour);

// Transparent-background text in the rectangle with DrawText flags (DT_NOPREFIX is always added).
void label(HDC dc, std::string_view text, const RECT& rect, COLORREF colour, HFONT font, UINT format);

}  // namespace native
