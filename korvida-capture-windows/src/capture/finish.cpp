#include "capture/finish.hpp"

#include "capture/jobs.hpp"
#include "desktop/pixels.hpp"
#include "shell/main.hpp"

namespace capture {

namespace {

bool inside(const RECT& rect, const RECT& bounds) {
    return rect.left >= bounds.left && rect.top >= bounds.top && rect.right <= bounds.right &&
           rect.bottom <= bounds.bottom;
}

// A window fully on screen and uncovered is exactly what the frozen screen shows; anything else
// must be rendered by the window itself on a worker, with the cut-out kept as the fallback.
void finish_window(Selection& selection) {
    const desktop::Target* chosen = target(selection);
    if (!chosen) {
        app::capture_over();
        return;
    }
    std::optional<image::Image> cut = desktop::crop(selection.screenshot, chosen->rect, selection.bounds);
    if (cut && inside(chosen->rect, selection.bounds) && !covered(selection.targets, *chosen)) {
        captured(std::move(*cut));
        return;
    }
    const RECT& r = chosen->rect;
    background(WindowJob{std::move(cut), chosen->hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top});
}

void finish_area(Selection& selection) {
    if (!selection.dragging) {
        app::capture_over();
        return;
    }
    const LONG x = selection.bounds.left;
    const LONG y = selection.bounds.top;
    const RECT dragged =
        desktop::region(selection.anchor.x + x, selection.anchor.y + y, selection.cursor.x + x, selection.cursor.y + y);
    const std::optional<RECT> rect = desktop::clip(dragged, selection.bounds);
    if (!rect || rect->right - rect->left < 2 || rect->bottom - rect->top < 2) {
        app::capture_over();
        return;
    }
    std::optional<image::Image> cut = desktop::crop(selection.screenshot, *rect, selection.bounds);
    if (!cut) {
        app::capture_over();
        return;
    }
    if (selection.mode == Mode::scrolling) {
        start_scroll(*rect, std::move(*cut));
    } else {
        captured(std::move(*cut));
    }
}

}  // namespace

bool covered(const std::vector<desktop::Target>& targets, const desktop::Target& chosen) {
    for (const desktop::Target& above : targets) {
        if (above.hwnd == chosen.hwnd) return false;
        if (desktop::clip(above.rect, chosen.rect)) return true;
    }
    return false;
}

void finish_selection(Selection selection) {
    if (selection.mode == Mode::window) {
        finish_window(selection);
    } else {
        finish_area(selection);
    }
}

}  // namespace capture
