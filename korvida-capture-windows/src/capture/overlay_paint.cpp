#include "capture/overlay_paint.hpp"

#include "capture/loupe.hpp"
#include "capture/overlay_geometry.hpp"
#include "capture/texts.hpp"
#include "native/dib.hpp"
#include "native/draw.hpp"

#include <string_view>

namespace capture {

namespace {

// prompt is a view and may refer to a window title held in the selection's targets, so a Highlight
// must not outlive that selection.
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
    return {drag_rect(selection.anchor, selection.cursor, overlay_size(selection)), prompt};
}

// The frame is two 1-pixel rings: the outer rectangle and the one inset by a pixel.
constexpr LONG frame_thickness = 2;

// Leaves the frame's rings, the label and the loupe out of the frozen screen's paint.
void exclude_overlays(HDC dc, const Scene& shown) {
    if (shown.frame) {
        const RECT& r = *shown.frame;
        const LONG t = frame_thickness;
        ExcludeClipRect(dc, r.left, r.top, r.right, r.top + t);
        ExcludeClipRect(dc, r.left, r.bottom - t, r.right, r.bottom);
        ExcludeClipRect(dc, r.left, r.top, r.left + t, r.bottom);
        ExcludeClipRect(dc, r.right - t, r.top, r.right, r.bottom);
    }
    ExcludeClipRect(dc, shown.label_box.left, shown.label_box.top, shown.label_box.right, shown.label_box.bottom);
    if (shown.loupe) ExcludeClipRect(dc, shown.loupe->left, shown.loupe->top, shown.loupe->right, shown.loupe->bottom);
}

void paint_label(HDC dc, const Pane& pane, const Scene& shown) {
    const RECT& box = shown.label_box;
    native::buffered(dc, box, [&](HDC into) {
        native::fill(into, box, label_fill);
        native::label(into, shown.label, RECT{box.left + label_inset, box.top, box.right - label_inset, box.bottom},
                      label_ink, pane.font, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    });
}

// Each pixel of the loupe is written once, straight onto the window: the enlargement in one go,
// the text lines with their background (ETO_OPAQUE), then the 1-pixel border around them. Going
// through an off-screen bitmap as the label does cost 0.4 ms a paint under Wine.
void paint_loupe(HDC dc, const Selection& selection, const Pane& pane, const RECT& at, UINT dpi) {
    const loupe::Metrics m = loupe::metrics(dpi);
    const std::vector<std::uint32_t> pixels = loupe::enlargement(selection.display, selection.cursor, m.cell);
    const BITMAPINFO header = native::top_down_dib(m.grid, m.grid);
    SetDIBitsToDevice(dc, at.left + 1, at.top + 1, static_cast<DWORD>(m.grid), static_cast<DWORD>(m.grid), 0, 0, 0,
                      static_cast<UINT>(m.grid), pixels.data(), &header, DIB_RGB_COLORS);

    const POINT screen{selection.bounds.left + selection.cursor.x, selection.bounds.top + selection.cursor.y};
    const std::optional<COLORREF> colour = loupe::colour_at(selection.display, selection.cursor);
    RECT line{at.left + 1, at.top + 1 + m.grid, at.right - 1, at.top + 1 + m.grid + m.line};
    native::opaque_line(dc, loupe::position_text(screen), line, label_ink, label_fill, pane.font);
    OffsetRect(&line, 0, m.line);
    native::opaque_line(dc, colour ? loupe::colour_text(*colour) : std::string(), line, label_ink, label_fill,
                        pane.font);
    native::outline(dc, at, label_fill);
}

}  // namespace

// The label and the loupe are placed on the pane's own monitor, then moved into overlay pixels.
Scene scene(HDC dc, const Selection& selection, const Pane& pane, UINT dpi, bool with_loupe) {
    const Highlight shown = highlight(selection);
    Scene out;
    out.frame = shown.rect;
    out.label = label_text(shown.prompt, shown.rect);
    if (label_pane(selection) != &pane) return out;
    const POINT origin = origin_of(selection, pane);
    const POINT cursor{selection.cursor.x - origin.x, selection.cursor.y - origin.y};
    const SIZE monitor{pane.rect.right - pane.rect.left, pane.rect.bottom - pane.rect.top};
    out.label_box = label_box(cursor, monitor.cx, monitor.cy, dpi, selection.mode == Mode::scrolling,
                              native::text_width(dc, out.label, pane.font));
    if (with_loupe) out.loupe = loupe::place(cursor, monitor, out.label_box, dpi);
    OffsetRect(&out.label_box, origin.x, origin.y);
    if (out.loupe) OffsetRect(&*out.loupe, origin.x, origin.y);
    return out;
}

// Drawn in overlay pixels through the viewport origin, so that each pane shows its own part of
// the frozen screen, the frame and the label at the places they have on the screen.
void paint_selection(HDC dc, const Selection& selection, const Pane& pane, UINT dpi, bool with_loupe) {
    const Scene shown = scene(dc, selection, pane, dpi, with_loupe);
    const SIZE size = overlay_size(selection);
    const POINT origin = origin_of(selection, pane);
    POINT kept{};
    SetViewportOrgEx(dc, -origin.x, -origin.y, &kept);
    {
        const native::SavedDc saved(dc);
        exclude_overlays(dc, shown);
        selection.display.paint(dc, RECT{0, 0, size.cx, size.cy});
    }
    if (shown.frame) {
        const RECT& r = *shown.frame;
        native::outline(dc, r, frame_outer);
        native::outline(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, frame_inner);
    }
    if (!IsRectEmpty(&shown.label_box)) paint_label(dc, pane, shown);
    if (shown.loupe) paint_loupe(dc, selection, pane, *shown.loupe, dpi);
    SetViewportOrgEx(dc, kept.x, kept.y, nullptr);
}

}  // namespace capture
