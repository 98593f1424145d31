#pragma once
// The magnifier beside the pointer: the frozen screen around the pointer enlarged without
// smoothing, the pixel under the pointer outlined with a thin cross through it, and under the
// enlargement two lines of text, the pointer's position in screen pixels and that pixel's colour.
// Geometry and pixels only, as plain functions of the overlay's size and the frozen screen; the
// overlay's paint draws them. Overlay client pixels throughout, unless named screen pixels.

#include "native/surface.hpp"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace capture::loupe {

// Screen pixels shown across and down; odd, so that the pointer's pixel is the middle one.
inline constexpr LONG span = 15;
// Colours of the cross and of what lies beyond the screen's edge.
inline constexpr COLORREF cross_colour = RGB(0, 105, 112);
inline constexpr COLORREF outside_colour = RGB(24, 39, 45);

// The loupe's parts at a DPI: each screen pixel becomes a cell of 8 units square, so the
// enlargement is span cells across; a 1-pixel border surrounds it, and the text strip of two
// 20-unit lines lies under it, inside the border.
struct Metrics {
    LONG cell = 0;
    LONG grid = 0;  // cell * span
    LONG line = 0;  // one line of text
    LONG width = 0;
    LONG height = 0;
};
Metrics metrics(UINT dpi);

// Where the loupe goes for the pointer at cursor: whole on the overlay, never over the label box
// nor the pointer's pixel. Left of the pointer and below it by preference (the label is right of
// it), flipping above it or to the right near an edge, then above or below the label, and as a
// last resort beside the pointer moved up or down into the overlay. Empty when the overlay is too
// small for any of these.
std::optional<RECT> place(POINT cursor, SIZE overlay, const RECT& label, UINT dpi);

// The enlargement for the pointer at cursor, grid x grid pixels in the screen surface's byte order
// (blue, green, red, unused), top-down rows: cell x cell copies of each pixel, outside_colour
// beyond the screen's edge, the middle cell outlined just inside its edge (black on a light
// pixel, white on a dark one), and a 1-pixel cross_colour line through the middle of the middle
// row and column of cells, stopping at that cell.
std::vector<std::uint32_t> enlargement(const native::Surface& screen, POINT cursor, LONG cell);

// The pixel at cursor on screen, or none outside it.
std::optional<COLORREF> colour_at(const native::Surface& screen, POINT cursor);

// "x, y" of a screen position, and "#RRGGBB" of a colour.
std::string position_text(POINT screen);
std::string colour_text(COLORREF colour);

}  // namespace capture::loupe
