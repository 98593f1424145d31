#include "app/main_window.hpp"

namespace app {

namespace {
// Per-thread: only the main thread owns windows, and a worker must never see this handle.
thread_local HWND MAIN = nullptr;
}  // namespace

HWND main_hwnd() { return MAIN; }

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        MAIN = window;
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace app
