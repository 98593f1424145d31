#include "editor/gesture.hpp"

#include "editor/label.hpp"
#include "editor/layout.hpp"
#include "editor/paint.hpp"
#include "editor/scrolling.hpp"
#include "editor/state.hpp"
#include "editor/view.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include "editor/handles.hpp"
#include "editor/marks.hpp"
#include "editor/step.hpp"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editor {

namespace {

using document::Point;
using document::Tool;

// Pen strokes record every point; so do highlighter strokes, unless Shift holds them straight.
bool freehand(Tool tool) { return tool == Tool::pen || (tool == Tool::highlight && GetKeyState(VK_SHIFT) >= 0); }

document::Point pointer(const Editor& editor, const RECT& on_screen, POINT client) {
    const image::Image& image = *editor.document.current.image;
    return to_image(client, on_screen, image.width, image.height);
}

document::Item styled(const Editor& editor, std::vector<Point> points, document::Content content) {
    const Style& s = editor.style;
    const document::Colour colour = editor.tool == Tool::highlight ? s.highlight : s.colour;
    return {std::move(points), std::move(content), colour, s.width, s.text_size, s.blur, s.pixelate, s.fill};
}

// Empty text counts as blank too, since the loop then finds nothing to object to.
bool blank(std::string_view text) {
    const std::wstring wide = native::w(text);
    for (const wchar_t c : wide) {
        if (!std::iswspace(static_cast<wint_t>(c))) return false;
    }
    return true;
}

// The label's top-left corner goes where the button came up; a callout points at the press.
void place_label(Editor& editor, Point press, Point at, const std::string& label) {
    std::optional<image::Image> bitmap = label_bitmap(label, editor.style.text_size, editor.style.colour);
    if (!bitmap) return;
    // The box takes the bitmap's size in image pixels: a 120 x 24 label placed at (40, 30) ends at
    // (160, 54).
    const Point corner{at.x + static_cast<float>(bitmap->width), at.y + static_cast<float>(bitmap->height)};
    std::optional<Point> tail;
    if (editor.tool == Tool::callout) tail = press;
    document::Text text{label, std::make_shared<const image::Image>(std::move(*bitmap)), tail};
    editor.document.add(styled(editor, {at, corner}, std::move(text)));
    render(editor);
}

void move_selected(Editor& editor, Point from, Point to) {
    const document::State& state = editor.document.current;
    // A click without movement only selects, and an index past the end of the items is ignored.
    // Otherwise the shift is the difference of the two points: from (10, 10) to (25, 4) moves the
    // mark by 15 and -6.
    if (from == to || !state.selected || *state.selected >= state.items.size()) return;
    editor.document.translate(*state.selected, to.x - from.x, to.y - from.y);
    render(editor);
}

void crop(Editor& editor, Point a, Point b) {
    // Kept for comparison: a crop that changed nothing leaves the same image in place, and then
    // there is nothing to render.
    const document::Pixels before = editor.document.current.image;
    editor.document.crop(a, b);
    if (editor.document.current.image != before) render(editor);
}

// A click draws nothing; a pen loop that closes on its first point is drawn like any stroke.
// Pen and highlighter strokes keep every point; the other shapes only the drag's two ends. The
// pixelate tool makes a blur mark that pixelates.
void add_shape(Editor& editor, std::vector<Point> points) {
    if (document::degenerate(points)) return;
    if (!freehand(editor.tool)) points = {points.front(), points.back()};
    const bool pixelate = editor.tool == Tool::pixelate;
    document::Item item = styled(editor, std::move(points), document::Shape{pixelate ? Tool::blur : editor.tool});
    item.pixelate = item.pixelate || pixelate;
    editor.document.add(std::move(item));
    render(editor);
}

// A click places the next number, centred where the button came up.
void add_step(Editor& editor, Point at) {
    const document::Box box = document::step_box(at, editor.style.width);
    const std::uint32_t number = document::next_step(editor.document.current.items);
    editor.document.add(styled(editor, {box.min, box.max}, document::Step{number}));
    render(editor);
}

// Makes what the finished gesture means; true when a label tool found no label to place.
bool finish(Editor& editor, std::vector<Point> points, const std::string& label) {
    const Point a = points.front();
    const Point b = points.back();
    switch (editor.tool) {
    case Tool::text:
    case Tool::callout:
        if (blank(label)) return true;
        place_label(editor, a, b, label);
        return false;
    case Tool::select:
        move_selected(editor, a, b);
        return false;
    case Tool::crop:
        crop(editor, a, b);
        return false;
    case Tool::arrow:
    case Tool::rect:
    case Tool::ellipse:
    case Tool::line:
    case Tool::pen:
    case Tool::highlight:
    case Tool::blur:
    case Tool::pixelate:
        add_shape(editor, std::move(points));
        return false;
    case Tool::step:
        add_step(editor, b);
        return false;
    }
    return false;
}

}  // namespace

// How far from a handle, in image pixels, a press still takes it: a little more than the drawn
// square reaches, on the screen, so that a press just beside a corner still moves the mark.
float handle_reach(const RECT& on_screen, const image::Image& image) {
    const float across =
        static_cast<float>(image.width) / static_cast<float>(std::max<LONG>(on_screen.right - on_screen.left, 1));
    const float down =
        static_cast<float>(image.height) / static_cast<float>(std::max<LONG>(on_screen.bottom - on_screen.top, 1));
    return static_cast<float>(handle_half + 2) * std::max(across, down);
}

// With the Select tool, a press on a handle of the selected mark starts resizing it.
std::optional<Resizing> grab_handle(const Editor& editor, const RECT& on_screen, Point p) {
    const document::State& state = editor.document.current;
    if (editor.tool != Tool::select || !state.selected || *state.selected >= state.items.size()) return std::nullopt;
    const document::Item& mark = state.items[*state.selected];
    const auto handle = document::handle_at(mark, p, handle_reach(on_screen, *state.image));
    if (!handle) return std::nullopt;
    return Resizing{*state.selected, *handle, mark};
}

// The mark follows the pointer while its handle is dragged; the document changes on release.
void show_resized(Editor& editor, Point to) {
    document::State state = editor.document.current;
    const Resizing& r = *editor.resizing;
    state.items[r.index] = document::resize(r.original, r.handle, to);
    show(editor, state);
}

void finish_resizing(Editor& editor, Point to) {
    const Resizing r = *std::exchange(editor.resizing, std::nullopt);
    document::Item resized = document::resize(r.original, r.handle, to);
    if (resized.points == r.original.points) return show(editor, editor.document.current);
    editor.document.replace(r.index, std::move(resized));
    render(editor);
}

// A label tool's press on a label picks it, so that a double click can edit it, instead of
// placing a copy on top.
bool picks_label(Editor& editor, Point p) {
    if (editor.tool != Tool::text && editor.tool != Tool::callout) return false;
    document::State& state = editor.document.current;
    const auto index = document::mark_at(state.items, p);
    if (!index || !std::holds_alternative<document::Text>(state.items[*index].content)) return false;
    state.selected = index;
    return true;
}

void press(HWND window, POINT client) {
    // Whether a gesture started, and whether this window already holds the mouse.
    struct Started {
        bool gesture = false;
        bool holding = false;
    };
    const auto started = with(window, [&](Editor& editor) {
        if (editor.pinned) return Started{};
        const Frame on_screen = frame(window, editor);
        if (!inside(on_screen, client)) return Started{};
        const Point p = pointer(editor, on_screen.image, client);
        document::State& state = editor.document.current;
        editor.editing.reset();
        editor.resizing = grab_handle(editor, on_screen.image, p);
        if (editor.tool == Tool::select && !editor.resizing) state.selected = document::mark_at(state.items, p);
        if (picks_label(editor, p)) return Started{};
        editor.drag = {p};
        return Started{true, editor.mouse.has_value()};
    });
    if (!started || !started->gesture) return;
    SetFocus(window);
    if (!started->holding) {
        native::MouseCapture mouse(window);
        with(window, [&](Editor& editor) { editor.mouse.emplace(std::move(mouse)); });
    }
    native::refresh(window);
}

// Only what the preview covered before and covers now is drawn, at once: at a high zoom a repaint
// of the whole window on every move would cost more than the view's stretch.
void drag(HWND window, POINT client) {
    const auto changed = with(window, [&](Editor& editor) {
        if (editor.drag.empty()) return RECT{};
        const RECT on_screen = shown(window, editor);
        RECT before = preview_bounds(editor, on_screen);
        const Point q = pointer(editor, on_screen, client);
        if (!freehand(editor.tool)) editor.drag.resize(1);
        if (!(q == editor.drag.back())) editor.drag.push_back(q);
        if (editor.resizing) {
            // The mark itself follows the pointer: the whole image may change.
            show_resized(editor, q);
            return native::client(window);
        }
        const RECT after = preview_bounds(editor, on_screen);
        UnionRect(&before, &before, &after);
        return before;
    });
    if (changed && !IsRectEmpty(&*changed)) draw_now(window, *changed);
}

void release(HWND window, POINT client) {
    const std::string label = native::text(GetDlgItem(window, control::label_box));
    std::optional<native::MouseCapture> mouse;
    bool ask_for_label = false;
    with(window, [&](Editor& editor) {
        mouse = std::exchange(editor.mouse, std::nullopt);
        if (editor.drag.empty()) return;
        const Point q = pointer(editor, shown(window, editor), client);
        if (!(q == editor.drag.back())) editor.drag.push_back(q);
        if (editor.resizing) {
            editor.drag.clear();
            return finish_resizing(editor, q);
        }
        ask_for_label = finish(editor, std::exchange(editor.drag, {}), label);
    });
    mouse.reset();
    if (ask_for_label) SetFocus(GetDlgItem(window, control::label_box));
    // A crop changes the image's size under the zoom.
    settle(window);
    native::refresh(window);
}

void capture_lost(HWND window) {
    std::optional<native::MouseCapture> mouse;
    with(window, [&](Editor& editor) {
        editor.drag.clear();
        mouse = std::exchange(editor.mouse, std::nullopt);
        if (std::exchange(editor.resizing, std::nullopt)) show(editor, editor.document.current);
    });
    mouse.reset();
    native::refresh(window);
}

}  // namespace editor
