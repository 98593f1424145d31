#include "app/main_window.hpp"

#include "app/layout.hpp"
#include "native/cell.hpp"
#include "native/dpi.hpp"
#include "native/window.hpp"

namespace app {

namespace {

// Per-thread: only the main thread owns windows, and a worker must never see this handle.
thread_local native::Cell<HWND> MAIN;

void on_create(HWND window) {
    MAIN.set(window);
}

// Minimised, the client area is empty and the layout simply runs on it.
void on_size(HWND window) {
    const RECT client = native::client(window);
    for (const native::Place& p : layout(client.right, client.bottom, native::dpi(window))) {
        native::position(window, p.id, p.x, p.y, p.width, p.height);
    }
}

void on_min_max_info(HWND window, MINMAXINFO& info) {
    info.ptMinTrackSize = POINT{native::scale(window, min_width), native::scale(window, min_height)};
}

// The suggested rectangle keeps the window's apparent size on the new monitor; the WM_SIZE it
// causes lays the controls out for the new DPI.
void on_dpi_changed(HWND window, const RECT& suggested) {
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER);
}

void on_close(HWND window) {
    DestroyWindow(window);
}

void on_destroy() {
    MAIN.set(nullptr);
    PostQuitMessage(0);
}

}  // namespace

HWND main_hwnd() {
    return MAIN.get();
}

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        on_create(window);
        return 0;
    }
    if (window != main_hwnd()) return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
    case WM_SIZE: on_size(window); return 0;
    case WM_GETMINMAXINFO: on_min_max_info(window, *reinterpret_cast<MINMAXINFO*>(lparam)); return 0;
    case WM_DPICHANGED: on_dpi_changed(window, *reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_CLOSE: on_close(window); return 0;
    case WM_DESTROY: on_destroy(); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND open_main_window(const RECT& rect) {
    if (!native::register_class(main_class, proc, IDC_ARROW)) return nullptr;
    return native::window(main_class, "Korvida Capture", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, rect, nullptr);
}

}  // namespace app
