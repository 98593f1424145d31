/*
 * Drives a live editor window from a test and reads back what the editor made of it. An image
 * point is scaled to a client pixel, packed into a mouse message and sent with SendMessageW, so
 * the window procedure has handled it by the time the call returns. Answers come from editor::with
 * as optional copies, empty once the window is gone. Pixels can be taken from the rendered
 * document, from the view buffer or from the screen, and these can differ until the window has
 * rendered and painted again.
 */
#include "editor_window.hpp"

#include "class_windows.hpp"
#include "desktop/pixels.hpp"
#include "editor/create.hpp"
#include "editor/layout.hpp"
#include "editor/scrolling.hpp"
#include "editor/view.hpp"
#include "mouse.hpp"
#include "native/text.hpp"
#include "pump.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace test_support {

EditorWindow::EditorWindow(image::Image image, bool pinned, std::string path)
    : window_(editor::create(std::move(path), document::Document(std::move(image)), pinned)) {
    EXPECT_NE(window_, nullptr) << "the editor window could not be created";
    if (!pinned) {
        // A 200 x 100 image enlarged three times takes 600 x 300: with 10 pixels left and right
        // that makes 620, and 98 above plus 10 below makes 408. The resize comes first so that the
        // fit works with this size.
        WindowDriver(window_).resize_client(620, 408);
        // Fitted as Ctrl+0 fits: enlarged, where a new window would show it at 100 %.
        editor::fit_to_window(window_);
    }
    pump(std::chrono::milliseconds(30));
}

EditorWindow::~EditorWindow() {
    // A test may have closed the window itself, so the handle is checked before it is destroyed.
    if (IsWindow(window_)) DestroyWindow(window_);
    pump(std::chrono::milliseconds(5));
}

// Scales the point by the shown rectangle over the image size and adds the rectangle's corner.
// With 200 pixels shown as 600 from left edge 10, x = 50 gives 10 + 50 * 600 / 200 = 160. The
// window must still exist, because the state is dereferenced without a check.
POINT EditorWindow::client_of(float x, float y) const {
    const auto shown = editor::with(window_, [&](const editor::Editor& e) { return editor::shown(window_, e); });
    const image::Image& image = *state()->image;
    const RECT r = shown.value_or(RECT{});
    return POINT{r.left + static_cast<LONG>(
                              std::lround(x * static_cast<float>(r.right - r.left) / static_cast<float>(image.width))),
                 r.top + static_cast<LONG>(
                             std::lround(y * static_cast<float>(r.bottom - r.top) / static_cast<float>(image.height)))};
}

void EditorWindow::press(float x, float y) const { press_client(client_of(x, y)); }

void EditorWindow::press_client(POINT client) const {
    SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam(client));
}

void EditorWindow::move(float x, float y) const {
    SendMessageW(window_, WM_MOUSEMOVE, MK_LBUTTON, mouse_lparam(client_of(x, y)));
}

// The key state is 0 here, since a button-up message no longer lists the released button as held.
void EditorWindow::release(float x, float y) const {
    SendMessageW(window_, WM_LBUTTONUP, 0, mouse_lparam(client_of(x, y)));
}

// Makes two moves, the first halfway across at the starting height: from (10, 20) to (50, 60) the
// pointer passes (30, 20). A tool that keeps every point therefore sees a bend, not a straight
// line.
void EditorWindow::drag(document::Point from, document::Point to) const {
    press(from.x, from.y);
    move((from.x + to.x) / 2, from.y);
    move(to.x, to.y);
    release(to.x, to.y);
}

void EditorWindow::choose(int box, int row) const {
    SendMessageW(control(box), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // CB_SETCURSEL changes the row without notifying the parent, so the notification is sent by
    // hand, after the row is set.
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control(box)));
}

// Uses the enumerator's value as the row number, so the tool box must list its rows in the order
// of document::Tool.
void EditorWindow::choose(document::Tool tool) const { choose(editor::control::tool_box, static_cast<int>(tool)); }

void EditorWindow::type_label(const std::string& text) const {
    SetWindowTextW(control(editor::control::label_box), native::w(text).c_str());
}

std::optional<document::State> EditorWindow::state() const {
    return editor::with(window_, [](const editor::Editor& e) { return e.document.current; });
}

std::optional<editor::Style> EditorWindow::style() const {
    return editor::with(window_, [](const editor::Editor& e) { return e.style; });
}

// An empty optional means the window is gone; an empty vector inside it means that no points are
// held.
std::optional<std::vector<document::Point>> EditorWindow::gesture() const {
    return editor::with(window_, [](const editor::Editor& e) { return e.drag; });
}

std::optional<bool> EditorWindow::dirty() const {
    return editor::with(window_, [](const editor::Editor& e) { return e.dirty; });
}

// Renders from the document on each call, so marks put in by add() appear here even while the view
// is still the old one.
std::optional<image::Image> EditorWindow::flattened() const {
    return editor::with(window_, [](const editor::Editor& e) { return e.document.render(); });
}

std::array<std::uint8_t, 3> EditorWindow::view_pixel(std::uint32_t x, std::uint32_t y) const {
    return editor::with(
               window_,
               [&](const editor::Editor& e) {
        // The view holds four bytes a pixel, blue first, hence the reversed indexes below. In a
        // view 200 wide, pixel (3, 2) starts at byte (2 * 200 + 3) * 4 = 1612. Nothing checks the
        // range, so x and y must lie inside the view.
        const std::uint8_t* p = e.view.pixels.data() + (std::size_t{y} * e.view.width + x) * 4;
        return std::array<std::uint8_t, 3>{p[2], p[1], p[0]};
               })
        .value_or(std::array<std::uint8_t, 3>{});
}

std::array<std::uint8_t, 3> EditorWindow::screen_pixel(POINT client) const {
    // Forces a pending paint now; the short pump then gives the screen time to show it before the
    // grab.
    UpdateWindow(window_);
    pump(std::chrono::milliseconds(20));
    POINT on_screen = client;
    ClientToScreen(window_, &on_screen);
    const auto grabbed = desktop::frame(RECT{on_screen.x, on_screen.y, on_screen.x + 1, on_screen.y + 1});
    // A failed grab gives black, which a test cannot tell from a black pixel.
    if (!grabbed) return {};
    return {grabbed->pixels[0], grabbed->pixels[1], grabbed->pixels[2]};
}

void EditorWindow::add(document::Item item) const {
    editor::with(window_, [&](editor::Editor& e) { e.document.add(std::move(item)); });
    InvalidateRect(window_, nullptr, FALSE);
}

document::Item shape(document::Tool kind, std::vector<document::Point> points, float width) {
    const editor::Style style;
    // The values are matched to the members of document::Item by position, so a change of their
    // order there must be followed here.
    return {std::move(points), document::Shape{kind}, style.colour, width, style.text_size,
            style.blur,        style.pixelate,        style.fill};
}

std::vector<HWND> editor_windows() { return thread_windows(GetCurrentThreadId(), L"KorvidaCaptureEditor"); }

}  // namespace test_support
