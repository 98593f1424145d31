#pragma once
// What the selection overlay draws besides the frozen screen, as plain geometry: the dragged
// rectangle and the label that follows the pointer. Client pixels of the overlay, whose origin is
// the virtual screen's top-left corner.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace capture {

// The rectangle spanned by the press point and the pointer, in either order; not clipped, so a
// drag that leaves the overlay keeps its true size until the finish clips it. The pointer cannot
// pass the overlay's last column or row, so a right or bottom edge on it takes it in: a drag into
// the corner of a 1920 x 1080 overlay from (1700, 900) is 220 x 180.
RECT drag_rect(POINT anchor, POINT cursor, SIZE overlay);

// The label's text starts and ends this many pixels inside its box, at every DPI.
inline constexpr LONG label_inset = 9;

// The label box near the pointer. It is as wide as the text (text_width pixels, measured in the
// label's font) plus the insets, but at least 490 units while choosing a scrolling area and 370
// otherwise, scaled with dpi, and never wider than the overlay (the text is then cut with an
// ellipsis); its height is 30 units. It sits 18 pixels right of the pointer but never past the
// right edge nor left of 0, and 24 pixels below it unless the pointer is within 64 pixels of the
// bottom, then 52 above (not above 0). The offsets are screen pixels, not scaled.
RECT label_box(POINT cursor, int overlay_width, int overlay_height, UINT dpi, bool scrolling, LONG text_width);

// Where an arrow key (VK_LEFT, VK_RIGHT, VK_UP or VK_DOWN) moves the pointer: one pixel, ten with
// Shift, kept on the screen rectangle (right and bottom exclusive). Other keys leave it.
POINT nudged(POINT pointer, WPARAM key, bool shift, const RECT& screen);

// The index of the rectangle holding point (left and top inclusive, right and bottom exclusive),
// else of the one nearest to it (the first of equals); nothing when there are none.
std::optional<std::size_t> nearest_rect(std::span<const RECT> rects, POINT point);

// The label's text: what to do, the highlighted rectangle's size when there is one
// ("  640 × 480"), then "   ·   Esc".
std::string label_text(std::string_view prompt, const std::optional<RECT>& highlighted);

}  // namespace capture
