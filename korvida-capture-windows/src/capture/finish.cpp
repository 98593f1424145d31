#include "capture/finish.hpp"

#include "capture/jobs.hpp"
#include "capture/overlay_geometry.hpp"
#include "desktop/pixels.hpp"
#include "native/cell.hpp"
#include "shell/main.hpp"

namespace capture {

namespace {

// Shared edges count as inside. With bounds starting at 0, a window whose left edge is at -8
// fails.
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

// The rectangle, in screen pixels, of the last area capture of this run.
thread_local native::Cell<std::optional<RECT>> LAST_AREA;

// Cuts the screen rectangle wanted out of the frozen screen and hands it on.
void take_area(Selection& selection, const RECT& wanted) {
    const std::optional<RECT> rect = desktop::clip(wanted, selection.bounds);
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
        LAST_AREA.set(*rect);
        captured(std::move(*cut));
    }
}

void finish_area(Selection& selection) {
    if (!selection.dragging) {
        app::capture_over();
        return;
    }
    RECT dragged = drag_rect(selection.anchor, selection.cursor, overlay_size(selection));
    OffsetRect(&dragged, selection.bounds.left, selection.bounds.top);
    take_area(selection, dragged);
}

}  // namespace

bool covered(const std::vector<desktop::Target>& targets, const desktop::Target& chosen) {
    for (const desktop::Target& above : targets) {
        // Must come before the overlap test, because the chosen window would otherwise count as
        // covering itself.
        if (above.hwnd == chosen.hwnd) return false;
        if (desktop::clip(above.rect, chosen.rect)) return true;
    }
    return false;
}

bool has_last_area() { return LAST_AREA.get().has_value(); }

void repeat_last_area(Selection selection) {
    const std::optional<RECT> last = LAST_AREA.get();
    if (!last) {
        app::capture_over();
        return;
    }
    take_area(selection, *last);
}

void finish_selection(Selection selection) {
    if (selection.mode == Mode::window) {
        finish_window(selection);
    } else {
        finish_area(selection);
    }
}

}  // namespace capture
