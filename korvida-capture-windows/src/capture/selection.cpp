#include "capture/selection.hpp"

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

void end(Selection& selection) {
    selection.mouse.reset();
    selection.hwnd.reset();
    selection.font.reset();
}

}  // namespace capture
