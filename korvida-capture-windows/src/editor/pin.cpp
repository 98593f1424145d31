/*
 * Lets the pointer move, zoom and fade a pinned window. A press stores the cursor and the window's
 * corner, both in screen pixels, and each drag places the window from that stored pair until the
 * release clears it. The state lives in the Editor reached through with, while the window itself
 * is moved or faded only after with has returned.
 */
#include "editor/pin.hpp"

#include "editor/layout.hpp"
#include "editor/state.hpp"
#include "native/window.hpp"

#include <optional>
#include <utility>

namespace editor {

namespace {

POINT cursor() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

RECT window_rect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

}  // namespace

// Maps per cent to the 0 to 255 alpha scale, rounding to nearest: 50 gives (12750 + 50) / 100 =
// 128, and 100 gives 255.
void set_opacity(HWND window, int percent) {
    SetLayeredWindowAttributes(window, 0, static_cast<BYTE>((percent * 255 + 50) / 100), LWA_ALPHA);
}

// The window is moved by the program rather than by the system's caption drag, so that a double
// click stays a click on the window and moves need no window manager's help.
void pin_press(HWND window) {
    const POINT at = cursor();
    const RECT r = window_rect(window);
    const auto holding = with(window, [&](Editor& editor) {
        editor.pin.grabbed = at;
        editor.pin.origin = POINT{r.left, r.top};
        return editor.mouse.has_value();
    });
    // Stops when the window has no editor or already holds a capture, so a repeated press renews
    // the grab point without capturing twice.
    if (!holding || *holding) return;
    native::MouseCapture mouse(window);
    with(window, [&](Editor& editor) { editor.mouse.emplace(std::move(mouse)); });
}

void pin_drag(HWND window) {
    const POINT at = cursor();
    // Measuring from the press keeps rounding or missed moves from adding up. Grabbed at (500,
    // 300) with the corner at (400, 200), a cursor at (530, 290) puts the corner at (430, 190).
    // The outer optional is empty without an editor, the inner one without a press.
    const auto to = with(window, [&](const Editor& editor) -> std::optional<POINT> {
        if (!editor.pin.grabbed) return std::nullopt;
        return POINT{editor.pin.origin.x + at.x - editor.pin.grabbed->x,
                     editor.pin.origin.y + at.y - editor.pin.grabbed->y};
    });
    if (!to || !*to) return;
    SetWindowPos(window, nullptr, (*to)->x, (*to)->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void pin_release(HWND window) {
    // Declared outside the lambda so that the capture is destroyed after with has returned, not
    // inside it.
    std::optional<native::MouseCapture> mouse;
    with(window, [&](Editor& editor) {
        editor.pin.grabbed.reset();
        mouse = std::exchange(editor.mouse, std::nullopt);
    });
}

void pin_wheel(HWND window, int delta, bool ctrl, POINT pointer) {
    // Whole notches count as they are (240 gives 2), and a part of one still counts as a full
    // step: 40 gives 1 and -40 gives -1.
    const int notches = delta / WHEEL_DELTA != 0 ? delta / WHEEL_DELTA : (delta > 0 ? 1 : -1);
    const RECT now = window_rect(window);
    struct Change {
        int opacity;
        RECT rect;
    };
    const auto change = with(window, [&](Editor& editor) {
        if (ctrl) {
            editor.pin.opacity = next_opacity(editor.pin.opacity, notches);
            return Change{editor.pin.opacity, now};
        }
        editor.pin.zoom = next_zoom(editor.pin.zoom, notches);
        const image::Image& image = *editor.document.current.image;
        return Change{editor.pin.opacity, zoomed(now, pointer, image.width, image.height, editor.pin.zoom)};
    });
    if (!change) return;
    if (ctrl) return set_opacity(window, change->opacity);
    native::move_to(window, change->rect);
}

}  // namespace editor
