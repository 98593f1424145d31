#pragma once
// What the selection overlay draws besides the frozen screen, as plain geometry: the dragged
// rectangle and the label that follows the pointer. Client pixels of the overlay, whose origin is
// the virtual screen's top-left corner.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace capture {

// The rectangle spanned by the press point and the pointer, in either order; not clipped, so a
// drag that leaves the overlay keeps its true size until the finish clips it.
RECT drag_rect(POINT anchor, POINT cursor);

// The label box near the pointer. Its width (490 units while choosing a scrolling area, 370
// otherwise) and height (30) scale with dpi and never exceed the overlay's width; it sits 18
// pixels right of the pointer but never past the right edge nor left of 0, and 24 pixels below
// it unless the pointer is within 64 pixels of the bottom, then 52 above (not above 0). The
// offsets are screen pixels, not scaled.
RECT label_box(POINT cursor, int overlay_width, int overlay_height, UINT dpi, bool scrolling);

// The label's text: what to do, the highlighted rectangle's size when there is one
// ("  640 × 480"), then "   ·   Esc".
std::string label_text(std::string_view prompt, const std::optional<RECT>& highlighted);

}  // namespace capture
