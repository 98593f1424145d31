#include "window_driver.hpp"

#include "app/main_window.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "pump.hpp"
#include "shell/messages.hpp"

#include <gtest/gtest.h>

namespace test_support {

LRESULT WindowDriver::send(UINT message, WPARAM wparam, LPARAM lparam) const {
    return SendMessageW(window_, message, wparam, lparam);
}

LRESULT WindowDriver::command(int id, int code) const {
    // Cutting each value to 16 bits keeps a negative one from spilling into the other half; id 5
    // with code 1 gives 0x10005.
    const auto word = [](int value) { return static_cast<WPARAM>(static_cast<WORD>(value)); };
    return send(WM_COMMAND, word(id) | (word(code) << 16), reinterpret_cast<LPARAM>(control(id)));
}

LRESULT WindowDriver::hotkey(int id) const { return send(WM_HOTKEY, static_cast<WPARAM>(id), 0); }

LRESULT WindowDriver::timer(UINT_PTR id) const { return send(WM_TIMER, id, 0); }

LRESULT WindowDriver::queue() const { return send(app::WM_QUEUE); }

std::string WindowDriver::text(int id) const { return native::text(control(id)); }

std::vector<std::string> WindowDriver::list_items(int id) const {
    const HWND box = control(id);
    std::vector<std::string> items;
    const LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(native::utf8(text));
    }
    return items;
}

RECT WindowDriver::place(int id) const {
    RECT rect{};
    const HWND child = control(id);
    if (!child || !GetWindowRect(child, &rect)) return RECT{};
    // A RECT is laid out as two points, so one call converts both corners from screen to client
    // coordinates.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void WindowDriver::resize_client(int width, int height) const {
    RECT outer{}, inner{};
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &inner);
    // Outer size minus client size is the frame: with 530 outside and 514 inside, a wanted client
    // width of 400 gives 416.
    SetWindowPos(window_, nullptr, 0, 0, (outer.right - outer.left) - inner.right + width,
                 (outer.bottom - outer.top) - inner.bottom + height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::MainWindow() : WindowDriver(app::open_main_window(RECT{100, 100, 630, 600})) {
    EXPECT_NE(hwnd(), nullptr) << "the main window could not be created";
    ShowWindow(hwnd(), SW_SHOW);
    pump(std::chrono::milliseconds(20));
}

MainWindow::~MainWindow() {
    if (IsWindow(hwnd())) DestroyWindow(hwnd());
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

}  // namespace test_support
