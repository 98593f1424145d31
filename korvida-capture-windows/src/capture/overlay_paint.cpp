#include "capture/overlay_paint.hpp"

#include "capture/overlay_geometry.hpp"
#include "capture/texts.hpp"
#include "native/draw.hpp"

#include <optional>
#include <string_view>

namespace capture {

namespace {

// The label's inset from the box's left and right edges, in pixels at every DPI.
constexpr LONG label_inset = 9;

struct Highlight {
    std::optional<RECT> rect;
    std::string_view prompt;
};

// The rectangle to frame, in client pixels, and what the label asks the user to do.
Highlight highlight(const Selection& selection) {
    switch (selection.mode) {
    case Mode::window: {
        const desktop::Target* hovered = target(selection);
        if (!hovered) return {std::nullopt, native::tr(texts::click_window)};
        const RECT& r = hovered->rect;
        const LONG x = selection.bounds.left;
        const LONG y = selection.bounds.top;
        return {RECT{r.left - x, r.top - y, r.right - x, r.bottom - y}, hovered->title};
    }
    case Mode::scrolling:
    case Mode::area:
    case Mode::screen:
        break;
    }
    const std::string_view prompt =
        native::tr(selection.mode == Mode::scrolling ? texts::drag_scrolling : texts::drag_area);
    if (!selection.dragging) return {std::nullopt, prompt};
    return {drag_rect(selection.anchor, selection.cursor), prompt};
}

}  // namespace

void paint_selection(HDC dc, const Selection& selection, UINT dpi) {
    const LONG width = selection.bounds.right - selection.bounds.left;
    const LONG height = selection.bounds.bottom - selection.bounds.top;
    selection.display.paint(dc, RECT{0, 0, width, height});

    const Highlight shown = highlight(selection);
    if (shown.rect) {
        native::outline(dc, *shown.rect, frame_outer);
        const RECT& r = *shown.rect;
        native::outline(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, frame_inner);
    }

    const RECT box = label_box(selection.cursor, width, height, dpi, selection.mode == Mode::scrolling);
    native::fill(dc, box, label_fill);
    native::label(dc, label_text(shown.prompt, shown.rect),
                  RECT{box.left + label_inset, box.top, box.right - label_inset, box.bottom}, label_ink, selection.font,
                  DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace capture
