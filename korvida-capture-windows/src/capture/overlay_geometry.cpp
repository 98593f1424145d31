/*
 * Works out the drag frame, the label's place and the label's text from plain values, without
 * touching a window or any shared state.
 */
#include "capture/overlay_geometry.hpp"

#include "native/dpi.hpp"

#include <algorithm>

namespace capture {

RECT drag_rect(POINT anchor, POINT cursor) {
    return RECT{std::min(anchor.x, cursor.x), std::min(anchor.y, cursor.y), std::max(anchor.x, cursor.x),
                std::max(anchor.y, cursor.y)};
}

RECT label_box(POINT cursor, int overlay_width, int overlay_height, UINT dpi, bool scrolling) {
    const LONG width = std::min(native::scale_at(scrolling ? 490 : 370, dpi), overlay_width);
    const LONG height = native::scale_at(30, dpi);
    // The right edge gives way first, then 0 wins: in a 1920 wide overlay, a 370 wide box with the
    // pointer at x 1700 starts at 1550, not 1718.
    const LONG left = std::max<LONG>(std::min<LONG>(overlay_width - width, cursor.x + 18), 0);
    // With a height of 1080, a pointer at y 1015 puts the top at 1039, and one at 1016 flips it to
    // 964.
    const LONG top = cursor.y + 64 < overlay_height ? cursor.y + 24 : std::max<LONG>(0, cursor.y - 52);
    return RECT{left, top, left + width, top + height};
}

std::string label_text(std::string_view prompt, const std::optional<RECT>& highlighted) {
    std::string text(prompt);
    if (highlighted) {
        text += "  " + std::to_string(highlighted->right - highlighted->left) + " \u00D7 " +
                std::to_string(highlighted->bottom - highlighted->top);
    }
    text += "   \u00B7   Esc";
    return text;
}

}  // namespace capture
