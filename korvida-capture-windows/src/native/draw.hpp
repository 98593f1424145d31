#pragma once
// Simple GDI drawing shared by the overlay and the editor. Colours are COLORREF (0x00BBGGRR).

#include <windows.h>

#include <functional>
#include <string_view>

namespace native {

void fill(HDC dc, const RECT& rect, COLORREF colour);

// A one-pixel frame just inside the rectangle.
void outline(HDC dc, const RECT& rect, COLORREF colour);

// Transparent-background text in the rectangle with DrawText flags (DT_NOPREFIX is always added).
void label(HDC dc, std::string_view text, const RECT& rect, COLORREF colour, HFONT font, UINT format);

// One line of text centred in rect, its background filled with background in the same call, so
// that each pixel of rect is written once.
void opaque_line(HDC dc, std::string_view text, const RECT& rect, COLORREF colour, COLORREF background, HFONT font);

// Runs draw on a bitmap the size of rect, in dc's coordinates, then copies rect onto dc in one go:
// what draw paints over itself never reaches the screen half done. Draws straight onto dc when no
// bitmap can be made.
void buffered(HDC dc, const RECT& rect, const std::function<void(HDC)>& draw);

// The width in pixels of text on one line in font, as label draws it; 0 when it cannot be measured.
LONG text_width(HDC dc, std::string_view text, HFONT font);

}  // namespace native
