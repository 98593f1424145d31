#include "editor/paint.hpp"

#include "desktop/geometry.hpp"
#include "editor/state.hpp"
#include "editor/view.hpp"
#include "native/draw.hpp"
#include "native/handles.hpp"
#include "native/paint.hpp"
#include "native/window.hpp"

#include "editor/handles.hpp"
#include "editor/marks.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace editor {

namespace {

using document::Point;
using document::Tool;

// Image points to client pixels for the current image.
struct Mapping {
    RECT on_screen;
    std::uint32_t width;
    std::uint32_t height;
    POINT operator()(Point p) const { return to_client(p, on_screen, width, height); }
};

// The selected mark as it is shown: while a handle is dragged, as the drag reshapes it.
std::optional<document::Item> shown_selection(const Editor& editor) {
    const document::State& state = editor.document.current;
    if (editor.resizing && !editor.drag.empty())
        return document::resize(editor.resizing->original, editor.resizing->handle, editor.drag.back());
    if (!state.selected || *state.selected >= state.items.size()) return std::nullopt;
    return state.items[*state.selected];
}

// With the Select tool the selected mark shows its handles, small squares that a press takes.
void outline_selected(HDC dc, const Editor& editor, const Mapping& map) {
    const std::optional<document::Item> mark = shown_selection(editor);
    if (!mark) return;
    const document::Box box = document::bounds(*mark);
    native::outline(dc, desktop::region(map(box.min), map(box.max)), selection_outline);
    if (editor.tool != Tool::select) return;
    for (const Point& h : document::handles(*mark)) {
        const POINT c = map(h);
        const RECT square{c.x - handle_half, c.y - handle_half, c.x + handle_half + 1, c.y + handle_half + 1};
        native::fill(dc, square, handle_fill);
        native::outline(dc, square, selection_outline);
    }
}

void preview(HDC dc, const Editor& editor, const Mapping& map) {
    const std::vector<Point>& drag = editor.drag;
    if (drag.size() < 2 || editor.resizing) return;
    const document::Colour& c = editor.style.colour;
    const native::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, RGB(c[0], c[1], c[2])));
    const native::Selection pen_selected(dc, pen);
    const native::Selection brush_selected(dc, GetStockObject(NULL_BRUSH));
    const POINT first = map(drag.front());
    const POINT last = map(drag.back());
    switch (editor.tool) {
    case Tool::arrow:
    case Tool::line:
    case Tool::pen:
    case Tool::highlight:
    case Tool::callout:
        MoveToEx(dc, first.x, first.y, nullptr);
        for (std::size_t i = 1; i < drag.size(); ++i) {
            const POINT to = map(drag[i]);
            LineTo(dc, to.x, to.y);
        }
        return;
    case Tool::ellipse:
        Ellipse(dc, first.x, first.y, last.x, last.y);
        return;
    case Tool::select:
    case Tool::rect:
    case Tool::text:
    case Tool::blur:
    case Tool::pixelate:
    case Tool::crop:
        native::outline(dc, desktop::region(first, last), gesture_frame);
        return;
    case Tool::step:
        return;  // a step is placed where the button comes up, whatever the drag
    }
}

// The background only around the image: filling under it too would write every pixel twice and
// make a paint during a drag markedly slower than the stretch alone.
void fill_around(HDC dc, const RECT& client, const RECT& image) {
    // The top and bottom strips take the full width and the side strips only the image's height,
    // so none overlap. An image at 10, 136, 890, 631 in a 900 x 680 client leaves strips 136 and
    // 49 high and two 10 wide.
    native::fill(dc, RECT{client.left, client.top, client.right, image.top}, background);
    native::fill(dc, RECT{client.left, image.bottom, client.right, client.bottom}, background);
    native::fill(dc, RECT{client.left, image.top, image.left, image.bottom}, background);
    native::fill(dc, RECT{image.right, image.top, client.right, image.bottom}, background);
}

void draw(HDC dc, HWND window, const RECT& client, const Editor& editor) {
    const Frame at = frame(window, editor);
    RECT visible{};
    IntersectRect(&visible, &at.image, &at.area);
    fill_around(dc, client, visible);
    // Only the update region is drawn: after a scroll or a move of the pointer that is a strip.
    // A scrolled image reaches under the toolbar and the scroll bars; it is drawn only where it
    // shows.
    RECT dirty = client;
    GetClipBox(dc, &dirty);
    IntersectRect(&dirty, &dirty, &visible);
    editor.view.paint(dc, at.image, dirty);
    if (editor.pinned) return;
    // The outline and the preview stay off the toolbar and the scroll bars when the image
    // reaches under them.
    IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
    const image::Image& image = *editor.document.current.image;
    const Mapping map{at.image, image.width, image.height};
    outline_selected(dc, editor, map);
    preview(dc, editor, map);
}

}  // namespace

RECT preview_bounds(const Editor& editor, const RECT& shown) {
    const std::vector<Point>& drag = editor.drag;
    if (drag.size() < 2) return RECT{};
    const image::Image& image = *editor.document.current.image;
    const Mapping map{shown, image.width, image.height};
    // Every tool's preview lies within the box of the gesture's points (only a pen has more than two).
    const POINT first = map(drag.front());
    RECT bounds{first.x, first.y, first.x, first.y};
    for (const Point& p : drag) {
        const POINT c = map(p);
        bounds = RECT{std::min(bounds.left, c.x), std::min(bounds.top, c.y), std::max(bounds.right, c.x),
                      std::max(bounds.bottom, c.y)};
    }
    // The pen is 2 pixels wide and GDI may round its ends outwards by one more.
    constexpr LONG pen_reach = 3;
    return RECT{bounds.left - pen_reach, bounds.top - pen_reach, bounds.right + pen_reach + 1,
                bounds.bottom + pen_reach + 1};
}

void paint(HWND window) {
    const RECT client = native::client(window);
    native::paint(window, [&](HDC dc) {
        if (!with(window, [&](const Editor& editor) { draw(dc, window, client, editor); })) {
            native::fill(dc, client, background);
        }
    });
}

// A paint cycle costs a round trip to the window system on either side (under Wine through
// wineserver, more than copying the whole visible image at 100 %); a window DC clipped to the
// part does without it.
void draw_now(HWND window, HRGN part) {
    const native::WindowDc dc(window);
    if (!dc) return;
    const int clipped = SelectClipRgn(dc, part);
    if (clipped == ERROR || clipped == NULLREGION) return;
    const RECT client = native::client(window);
    with(window, [&](const Editor& editor) { draw(dc, window, client, editor); });
}

void draw_now(HWND window, const RECT& part) {
    const native::GdiObject<HRGN> region(CreateRectRgnIndirect(&part));
    if (region) draw_now(window, region);
}

}  // namespace editor
