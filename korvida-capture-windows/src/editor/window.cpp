#include "editor/window.hpp"

#include "editor/close.hpp"
#include "editor/commands.hpp"
#include "editor/dpi.hpp"
#include "editor/gesture.hpp"
#include "editor/layout.hpp"
#include "editor/paint.hpp"
#include "editor/pin.hpp"
#include "editor/restyle.hpp"
#include "editor/scrolling.hpp"
#include "editor/state.hpp"
#include "editor/toolbar.hpp"
#include "native/dpi.hpp"
#include "native/window.hpp"

namespace editor {

namespace {

constexpr int min_width = 600;
constexpr int min_height = 310;

// Pointer positions arrive as signed 16-bit words: beyond the client area they may be negative.

bool pinned(HWND window) {
    return with(window, [](const Editor& editor) { return editor.pinned; }).value_or(true);
}

// A pinned window has no toolbar to place, and always fits.
void on_size(HWND window) {
    if (pinned(window)) return;
    layout(window);
    settle(window);
}

// A pinned window may shrink to nothing; the image still shows as one pixel.
void on_min_max_info(HWND window, MINMAXINFO& info) {
    if (pinned(window)) return;
    info.ptMinTrackSize = POINT{native::scale(window, min_width), native::scale(window, min_height)};
}

// Returns the selected row of a drop-down list, or nothing when no row up to last is selected.
std::optional<std::size_t> selected_row(HWND window, int id, std::size_t rows) {
    const LRESULT index = SendMessageW(GetDlgItem(window, id), CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= rows) return std::nullopt;
    return static_cast<std::size_t>(index);
}

// A new tool leaves the marks, the selection and a gesture in progress as they are.
void on_tool_chosen(HWND window) {
    const auto row = selected_row(window, control::tool_box, document::tools.size());
    if (!row) return;
    choose_tool(window, document::tools[*row].tool);
}

// Everything but a new choice in one of the boxes goes to the commands, which ignore what is not
// theirs (the boxes' other notifications, the label box's).
void on_command(HWND window, int id, int code) {
    if (code == CBN_SELCHANGE && id == control::tool_box) return on_tool_chosen(window);
    if (code == CBN_SELCHANGE && id == control::colour_box) return on_colour_chosen(window);
    if (code == CBN_SELCHANGE && id == control::size_box) return on_size_chosen(window);
    action(window, id);
}

// A pin has no toolbar: the pointer moves, zooms, fades and closes it.
LRESULT pin_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        pin_press(window);
        return 0;
    case WM_MOUSEMOVE:
        pin_drag(window);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        pin_release(window);
        return 0;
    case WM_LBUTTONDBLCLK:
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_MOUSEWHEEL:
        pin_wheel(window, GET_WHEEL_DELTA_WPARAM(wparam), (GET_KEYSTATE_WPARAM(wparam) & MK_CONTROL) != 0,
                  native::point_of(lparam));
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

// Erasing is left to painting, which covers the whole client area; painting without an editor
// (during creation) shows the background only.
LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(window);
        return 0;
    default:
        break;
    }
    if (!WINDOWS.contains(window)) return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
    case WM_SIZE:
        on_size(window);
        return 0;
    case WM_DPICHANGED:
        follow_dpi(window, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
        return 0;
    case WM_GETMINMAXINFO:
        on_min_max_info(window, *reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
    case WM_COMMAND:
        on_command(window, LOWORD(wparam), HIWORD(wparam));
        return 0;
    case WM_CLOSE:
        close(window);
        return 0;
    case WM_DESTROY:
        WINDOWS.erase(window);
        native::forget_dpi(window);
        return 0;
    default:
        break;
    }
    if (pinned(window)) return pin_proc(window, message, wparam, lparam);

    switch (message) {
    case WM_LBUTTONDOWN:
        press(window, native::point_of(lparam));
        return 0;
    case WM_LBUTTONDBLCLK:
        edit_label_at(window, native::point_of(lparam));
        return 0;
    case WM_MOUSEMOVE:
        drag(window, native::point_of(lparam));
        return 0;
    case WM_LBUTTONUP:
        release(window, native::point_of(lparam));
        return 0;
    case WM_CAPTURECHANGED:
        capture_lost(window);
        return 0;
    case WM_MOUSEWHEEL:
        wheel(window, wparam, lparam, false);
        return 0;
    case WM_MOUSEHWHEEL:
        wheel(window, wparam, lparam, true);
        return 0;
    case WM_HSCROLL:
        scroll_bar(window, true, LOWORD(wparam));
        return 0;
    case WM_VSCROLL:
        scroll_bar(window, false, LOWORD(wparam));
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace editor
