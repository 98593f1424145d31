/*
 * Turns pointer positions into the rectangles and text the overlay draws, moves the pointer for
 * the arrow keys and finds the rectangle nearest a point. Callers choose the coordinate space:
 * drag_rect gets overlay pixels, while label_box gets a pointer and size relative to one monitor.
 * The rectangle from drag_rect also goes to label_text, so the label states the size of the frame
 * shown.
 */
#include "capture/overlay_geometry.hpp"

#include "desktop/geometry.hpp"
#include "native/dpi.hpp"

#include <algorithm>

namespace capture {

RECT drag_rect(POINT anchor, POINT cursor, SIZE overlay) {
    RECT r = desktop::region(anchor, cursor);
    if (r.right == overlay.cx - 1) r.right = overlay.cx;
    if (r.bottom == overlay.cy - 1) r.bottom = overlay.cy;
    return r;
}

RECT label_box(POINT cursor, int overlay_width, int overlay_height, UINT dpi, bool scrolling, LONG text_width) {
    const LONG least = native::scale_at(scrolling ? 490 : 370, dpi);
    // The overlay's width is applied last, so it overrides both the minimum and the text.
    const LONG width = std::min<LONG>(std::max(least, text_width + 2 * label_inset), overlay_width);
    const LONG height = native::scale_at(30, dpi);
    // At 1800 on a 1920-pixel monitor, a 370-pixel box starts at 1550, not 1818. The outer max
    // handles a pointer far left of the monitor.
    const LONG left = std::max<LONG>(std::min<LONG>(overlay_width - width, cursor.x + 18), 0);
    const LONG top = cursor.y + 64 < overlay_height ? cursor.y + 24 : std::max<LONG>(0, cursor.y - 52);
    return RECT{left, top, left + width, top + height};
}

POINT nudged(POINT pointer, WPARAM key, bool shift, const RECT& screen) {
    const LONG step = shift ? 10 : 1;
    POINT to = pointer;
    switch (key) {
    case VK_LEFT:
        to.x -= step;
        break;
    case VK_RIGHT:
        to.x += step;
        break;
    case VK_UP:
        to.y -= step;
        break;
    case VK_DOWN:
        to.y += step;
        break;
    default:
        return pointer;
    }
    // The inner max keeps the bounds in order for an empty screen rectangle, as std::clamp
    // requires.
    to.x = std::clamp<LONG>(to.x, screen.left, std::max(screen.left, screen.right - 1));
    to.y = std::clamp<LONG>(to.y, screen.top, std::max(screen.top, screen.bottom - 1));
    return to;
}

namespace {

// How far point lies outside rect, squared; 0 inside.
long long distance_squared(const RECT& rect, POINT point) {
    // The right edge is exclusive, so a point exactly on it is already 1 pixel outside.
    const long long dx = point.x < rect.left     ? rect.left - point.x
                         : point.x >= rect.right ? point.x - rect.right + 1
                                                 : 0;
    const long long dy = point.y < rect.top       ? rect.top - point.y
                         : point.y >= rect.bottom ? point.y - rect.bottom + 1
                                                  : 0;
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<std::size_t> nearest_rect(std::span<const RECT> rects, POINT point) {
    std::optional<std::size_t> best;
    long long best_distance = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const long long d = distance_squared(rects[i], point);
        // best_distance means nothing until best is set, so the first rectangle is taken
        // unconditionally.
        if (!best || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

std::string label_text(std::string_view prompt, const std::optional<RECT>& highlighted) {
    std::string text(prompt);
    // Only differences are used, so the rectangle's origin does not matter.
    if (highlighted) {
        text += "  " + std::to_string(highlighted->right - highlighted->left) + " \u00D7 " +
                std::to_string(highlighted->bottom - highlighted->top);
    }
    text += "   \u00B7   Esc";
    return text;
}

}  // namespace capture
