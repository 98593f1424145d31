#include "editor/gesture.hpp"

#include "editor/label.hpp"
#include "editor/layout.hpp"
#include "editor/paint.hpp"
#include "editor/scrolling.hpp"
#include "editor/state.hpp"
#include "editor/view.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include "editor/marks.hpp"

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

document::Point pointer(const Editor& editor, const RECT& on_screen, POINT client) {
    const image::Image& image = *editor.document.current.image;
    return to_image(client, on_screen, image.width, image.height);
}

document::Item styled(const Editor& editor, std::vector<Point> points, document::Content content) {
    const Style& s = editor.style;
    return {std::move(points), std::move(content), s.colour, s.width, s.text_size, s.blur, s.pixelate, s.fill};
}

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
    const Point corner{at.x + static_cast<float>(bitmap->width), at.y + static_cast<float>(bitmap->height)};
    std::optional<Point> tail;
    if (editor.tool == Tool::callout) tail = press;
    document::Text text{label, std::make_shared<const image::Image>(std::move(*bitmap)), tail};
    editor.document.add(styled(editor, {at, corner}, std::move(text)));
    render(editor);
}

void move_selected(Editor& editor, Point from, Point to) {
    const document::State& state = editor.document.current;
    if (from == to || !state.selected || *state.selected >= state.items.size()) return;
    editor.document.translate(*state.selected, to.x - from.x, to.y - from.y);
    render(editor);
}

void crop(Editor& editor, Point a, Point b) {
    const document::Pixels before = editor.document.current.image;
    editor.document.crop(a, b);
    if (editor.document.current.image != before) render(editor);
}

// A click draws nothing; a pen loop that closes on its first point is drawn like any stroke.
void add_shape(Editor& editor, std::vector<Point> points) {
    if (document::degenerate(points)) return;
    if (editor.tool != Tool::pen) points = {points.front(), points.back()};
    editor.document.add(styled(editor, std::move(points), document::Shape{editor.tool}));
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
    case Tool::blur:
        add_shape(editor, std::move(points));
        return false;
    }
    return false;
}

}  // namespace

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
        if (editor.tool == Tool::select) state.selected = document::mark_at(state.items, p);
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

// Only what the preview covered before and covers now is repainted: at a high zoom a repaint of
// the whole window on every move would cost more than the view's stretch.
void drag(HWND window, POINT client) {
    const auto changed = with(window, [&](Editor& editor) {
        if (editor.drag.empty()) return RECT{};
        const RECT on_screen = shown(window, editor);
        RECT before = preview_bounds(editor, on_screen);
        const Point q = pointer(editor, on_screen, client);
        if (editor.tool != Tool::pen) editor.drag.resize(1);
        if (!(q == editor.drag.back())) editor.drag.push_back(q);
        const RECT after = preview_bounds(editor, on_screen);
        UnionRect(&before, &before, &after);
        return before;
    });
    if (changed && !IsRectEmpty(&*changed)) InvalidateRect(window, &*changed, FALSE);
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
    });
    mouse.reset();
    native::refresh(window);
}

}  // namespace editor
