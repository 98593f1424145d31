/*
 * Answers where the pointer and the panes of an open selection lie, converting between screen and
 * overlay pixels. The cursor is stored relative to the bounds' origin, so it is shifted back
 * before being compared with window or monitor rectangles. Apart from selecting, the functions
 * work on the Selection they are given and leave SEL alone.
 */
#include "capture/selection.hpp"

#include "capture/overlay_geometry.hpp"

namespace capture {

thread_local native::Cell<std::optional<Selection>> SEL;

SIZE overlay_size(const Selection& selection) {
    return SIZE{selection.bounds.right - selection.bounds.left, selection.bounds.bottom - selection.bounds.top};
}

bool selecting() {
    return SEL.with([](const std::optional<Selection>& selection) { return selection.has_value(); });
}

const desktop::Target* target(const Selection& selection) {
    const LONG x = selection.bounds.left + selection.cursor.x;
    const LONG y = selection.bounds.top + selection.cursor.y;
    for (const desktop::Target& candidate : selection.targets) {
        const RECT& r = candidate.rect;
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return &candidate;
    }
    return nullptr;
}

const Pane* pane_of(const Selection& selection, HWND window) {
    for (const Pane& pane : selection.panes) {
        if (pane.window.get() == window) return &pane;
    }
    return nullptr;
}

POINT origin_of(const Selection& selection, const Pane& pane) {
    // With bounds starting at -1920, a pane whose monitor starts at 0 has its origin at x = 1920.
    return POINT{pane.rect.left - selection.bounds.left, pane.rect.top - selection.bounds.top};
}

const Pane* label_pane(const Selection& selection) {
    std::vector<RECT> rects;
    for (const Pane& pane : selection.panes) rects.push_back(pane.rect);
    const POINT pointer{selection.bounds.left + selection.cursor.x, selection.bounds.top + selection.cursor.y};
    // The rectangles were collected in pane order, so the index found also picks the pane.
    const std::optional<std::size_t> nearest = nearest_rect(rects, pointer);
    return nearest ? &selection.panes[*nearest] : nullptr;
}

void end(Selection& selection) {
    selection.mouse.reset();
    while (!selection.panes.empty()) selection.panes.pop_back();
}

}  // namespace capture
