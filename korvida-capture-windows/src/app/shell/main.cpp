#include "app/shell/main.hpp"

#include "app/shell/controls.hpp"
#include "native/cell.hpp"
#include "native/window.hpp"

namespace app {

namespace {

// Per-thread: only the main thread owns windows, and a worker must never see this handle.
thread_local native::Cell<HWND> MAIN;

}  // namespace

HWND main_hwnd() {
    return MAIN.get();
}

void set_main_hwnd(HWND window) {
    MAIN.set(window);
}

HWND owner_for(HWND window) {
    return IsWindow(window) ? window : main_hwnd();
}

void show() {
    const HWND main = main_hwnd();
    ShowWindow(main, SW_RESTORE);
    SetForegroundWindow(main);
}

void status(std::string_view text) {
    native::set_text(GetDlgItem(main_hwnd(), control::status), text);
}

}  // namespace app
