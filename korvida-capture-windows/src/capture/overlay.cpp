#include "capture/overlay.hpp"

#include "capture/finish.hpp"
#include "capture/jobs.hpp"
#include "capture/overlay_geometry.hpp"
#include "capture/overlay_paint.hpp"
#include "capture/selection.hpp"
#include "desktop/geometry.hpp"
#include "native/dpi.hpp"
#include "native/paint.hpp"
#include "native/program_name.hpp"
#include "native/window.hpp"
#include "shell/main.hpp"
#include "shell/services.hpp"

#include <expected>
#include <utility>
#include <vector>

namespace capture {

namespace {

constexpr int label_font_size = 15;

// The overlay's windows, one per monitor, made hidden while the main window leaves the screen, and
// the virtual screen rectangle they cover; main thread only.
struct Prepared {
    std::vector<Pane> panes;
    RECT bounds{};
};

thread_local native::Cell<std::optional<Prepared>> PREPARED;

// Owned by the main window, so that it has no taskbar button and stays out of Alt+Tab (the tool
// window style) and yet is given the keyboard when it appears: under Wine a tool window without an
// owner is marked "skip taskbar", which openbox does not focus on mapping. Esc then did nothing
// until a click, and that click made Wine grab the pointer while openbox replayed the press,
// losing it now and then (4 of 300 drags idle, 11 of 300 under load; none of 900 when owned).
// An owned window is not hidden with its hidden owner.
native::Window make_window(const RECT& monitor) {
    native::register_class(selection_class, selection_proc, IDC_CROSS);
    return native::Window(native::window(selection_class, native::program_name, WS_POPUP,
                                         WS_EX_TOOLWINDOW | WS_EX_TOPMOST, monitor, app::main_hwnd()));
}

// One window exactly on each monitor, rather than one over the virtual screen: under openbox
// (three monitors, Wine 8) a popup over all of them was moved onto the primary monitor, 1920 x
// 1080 at 0,0, and putting it back with SetWindowPos left it there, owned or not; one popup per
// monitor stayed exactly on its monitor. On Windows either works. Empty when a window cannot be
// made.
std::vector<Pane> make_panes() {
    std::vector<Pane> panes;
    for (const RECT& monitor : desktop::monitors()) {
        native::Window window = make_window(monitor);
        if (!window) return {};
        panes.push_back(Pane{native::Font{}, std::move(window), monitor});
    }
    return panes;
}

bool same_monitors(const std::vector<Pane>& panes, const std::vector<RECT>& monitors) {
    if (panes.size() != monitors.size()) return false;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        if (!EqualRect(&panes[i].rect, &monitors[i])) return false;
    }
    return true;
}

// The prepared windows while the monitors are still the same, otherwise new ones.
std::vector<Pane> overlay_panes(const RECT& bounds) {
    std::optional<Prepared> prepared = PREPARED.take();
    if (prepared && EqualRect(&prepared->bounds, &bounds) && same_monitors(prepared->panes, desktop::monitors())) {
        return std::move(prepared->panes);
    }
    prepared.reset();
    return make_panes();
}

// Pointer positions arrive as signed 16-bit words: left of or above a window they are negative.

bool owns(HWND window) {
    return SEL.with([&](const std::optional<Selection>& s) { return s && pane_of(*s, window); });
}

// A pane's client point in overlay pixels; a pane holding the mouse reports points beyond itself,
// on the other monitors, the same way.
POINT overlay_point(const Selection& selection, HWND window, POINT client) {
    const Pane* pane = pane_of(selection, window);
    if (!pane) return client;
    const POINT origin = origin_of(selection, *pane);
    return POINT{client.x + origin.x, client.y + origin.y};
}

// Every pane repaints: the frame and the label may reach into any of them.
void refresh_all() {
    std::vector<HWND> windows;
    SEL.with([&](const std::optional<Selection>& s) {
        if (!s) return;
        for (const Pane& pane : s->panes) windows.push_back(pane.window.get());
    });
    for (const HWND window : windows) native::refresh(window);
}

void on_paint(HWND window) {
    const UINT dpi = native::dpi(window);
    native::paint(window, [&](HDC dc) {
        SEL.with([&](const std::optional<Selection>& s) {
            const Pane* pane = s ? pane_of(*s, window) : nullptr;
            if (pane) paint_selection(dc, *s, *pane, dpi);
        });
    });
}

void on_mouse_move(HWND window, POINT pointer) {
    SEL.with([&](std::optional<Selection>& s) {
        if (s) s->cursor = overlay_point(*s, window, pointer);
    });
    refresh_all();
}

void on_button_down(HWND window, POINT pointer) {
    SEL.with([&](std::optional<Selection>& s) {
        if (!s) return;
        s->dragging = true;
        s->anchor = s->cursor = overlay_point(*s, window, pointer);
    });
    native::MouseCapture mouse(window);
    // Taking the mouse may have cancelled the selection; the capture then goes with this owner.
    SEL.with([&](std::optional<Selection>& s) {
        if (s) s->mouse.emplace(std::move(mouse));
    });
}

void on_button_up(HWND window, POINT pointer) {
    SEL.with([&](std::optional<Selection>& s) {
        if (s) s->cursor = overlay_point(*s, window, pointer);
    });
    std::optional<Selection> taken = SEL.take();
    if (!taken) return;
    end(*taken);
    finish_selection(std::move(*taken));
}

// Arrow keys move the real pointer, one pixel or ten with Shift, to place a drag's start or end
// exactly; the overlay follows at once rather than waiting for the move message.
void on_arrow(WPARAM key) {
    POINT pointer{};
    GetCursorPos(&pointer);
    const POINT to = nudged(pointer, key, GetKeyState(VK_SHIFT) < 0, desktop::virtual_rect());
    SetCursorPos(to.x, to.y);
    SEL.with([&](std::optional<Selection>& s) {
        if (s) s->cursor = POINT{to.x - s->bounds.left, to.y - s->bounds.top};
    });
    refresh_all();
}

// Enter ends a drag where the pointer is, as releasing the button would.
void on_enter() {
    const bool dragging = SEL.with([](const std::optional<Selection>& s) { return s && s->dragging; });
    if (!dragging) return;
    std::optional<Selection> taken = SEL.take();
    end(*taken);
    finish_selection(std::move(*taken));
}

// R in area mode takes the last area again; without one it does nothing.
void on_repeat() {
    const bool area = SEL.with([](const std::optional<Selection>& s) { return s && s->mode == Mode::area; });
    if (!area || !has_last_area()) return;
    std::optional<Selection> taken = SEL.take();
    end(*taken);
    repeat_last_area(std::move(*taken));
}

// Whichever way it is cancelled, and even when the selection is already gone, the user gets the
// main window back (unless the capture started while it was in the tray).
void cancel() {
    std::optional<Selection> taken = SEL.take();
    if (taken) end(*taken);
    taken.reset();
    app::capture_over();
}

bool on_key(WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        cancel();
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        on_arrow(key);
        return true;
    case VK_RETURN:
        on_enter();
        return true;
    case 'R':
        on_repeat();
        return true;
    default:
        return false;
    }
}

// A pane destroyed by someone else (its thread ending) ends the selection; that handle is no
// longer ours to destroy.
void on_destroy(HWND window) {
    std::optional<Selection> taken = SEL.with([&](std::optional<Selection>& s) {
        return s && pane_of(*s, window) ? std::exchange(s, std::nullopt) : std::nullopt;
    });
    if (!taken) return;
    for (Pane& pane : taken->panes) {
        if (pane.window.get() == window) pane.window.release();
    }
    end(*taken);
}

}  // namespace

void prepare_overlay() { PREPARED.set(Prepared{make_panes(), desktop::virtual_rect()}); }

void open_overlay(Mode mode) {
    const RECT bounds = desktop::virtual_rect();
    auto screenshot = app::services().grab(bounds);
    if (!screenshot) {
        PREPARED.take();
        captured(std::unexpected(std::move(screenshot.error())));
        return;
    }
    std::vector<desktop::Target> targets;
    if (mode == Mode::window) targets = desktop::windows();

    std::vector<Pane> panes = overlay_panes(bounds);
    if (panes.empty()) {
        captured(std::unexpected(std::string("Unable to open selection window")));
        return;
    }

    POINT pointer{};
    GetCursorPos(&pointer);
    native::Surface display(*screenshot);
    for (Pane& pane : panes) pane.font = native::font(pane.window, label_font_size, true);
    // The pane under the pointer is shown last and takes the keyboard.
    const RECT monitor = desktop::monitor_at_cursor();
    std::vector<HWND> windows;
    for (const Pane& pane : panes) {
        if (!EqualRect(&pane.rect, &monitor)) windows.push_back(pane.window.get());
    }
    for (const Pane& pane : panes) {
        if (EqualRect(&pane.rect, &monitor)) windows.push_back(pane.window.get());
    }
    SEL.set(Selection{.screenshot = std::move(*screenshot),
                      .display = std::move(display),
                      .targets = std::move(targets),
                      .panes = std::move(panes),
                      .bounds = bounds,
                      .cursor = POINT{pointer.x - bounds.left, pointer.y - bounds.top},
                      .mode = mode});

    for (const HWND window : windows) ShowWindow(window, SW_SHOW);
    SetForegroundWindow(windows.back());
    SetFocus(windows.back());
    for (const HWND window : windows) native::refresh(window);
}

LRESULT CALLBACK selection_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        cancel();
        return 0;
    default:
        break;
    }
    if (!owns(window)) return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
    case WM_PAINT:
        on_paint(window);
        return 0;
    case WM_MOUSEMOVE:
        on_mouse_move(window, native::point_of(lparam));
        return 0;
    case WM_LBUTTONDOWN:
        on_button_down(window, native::point_of(lparam));
        return 0;
    case WM_LBUTTONUP:
        on_button_up(window, native::point_of(lparam));
        return 0;
    case WM_RBUTTONDOWN:
        cancel();
        return 0;
    case WM_CANCELMODE:
        cancel();
        return 0;
    case WM_KEYDOWN:
        if (!on_key(wparam)) break;
        return 0;
    case WM_DESTROY:
        on_destroy(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace capture
