// A pin in the test process: it opens at 100 % with nothing around the image, zooms around the
// pointer with the wheel, fades with Ctrl and the wheel, moves with a drag and closes on a double
// click.
#include "editor/state.hpp"
#include "editor_window.hpp"
#include "image_window.hpp"
#include "mouse.hpp"
#include "pump.hpp"
#include "rects.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::EditorWindow;
using test_support::window_rect;

// The point is in screen coordinates, as this message carries them, unlike the button messages
// below. Negative notches turn the wheel towards the user; their sign survives in the high word of
// wParam.
void wheel(HWND window, int notches, bool ctrl, POINT at) {
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(ctrl ? MK_CONTROL : 0, notches * WHEEL_DELTA),
                 test_support::mouse_lparam(at));
}

TEST(EditorPin, OpensAtOneHundredPercentHuggingTheImage) {
    const EditorWindow pin(test_support::solid(240, 120, 20, 120, 200), true);
    RECT client{};
    GetClientRect(pin.hwnd(), &client);
    EXPECT_EQ(client.right, 240);
    EXPECT_EQ(client.bottom, 120);
    // The outer rectangle is as wide as the client area, which leaves no room for a border.
    const RECT outer = window_rect(pin.hwnd());
    EXPECT_EQ(outer.right - outer.left, 240) << "no frame and no title bar";
    EXPECT_TRUE(GetWindowLongW(pin.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(pin.screen_pixel({0, 0}), (std::array<std::uint8_t, 3>{20, 120, 200})) << "no bar at the corner";
    EXPECT_EQ(pin.screen_pixel({239, 119}), (std::array<std::uint8_t, 3>{20, 120, 200}));
}

TEST(EditorPin, TheWheelZoomsAroundThePointerAndCtrlFades) {
    const EditorWindow pin(test_support::solid(200, 100, 20, 120, 200), true);
    const RECT before = window_rect(pin.hwnd());
    // A quarter of the way across and down the 200 by 100 window. Off centre, so that zooming
    // around the middle or the corner would fail.
    const POINT quarter{before.left + 50, before.top + 25};
    wheel(pin.hwnd(), 1, false, quarter);
    RECT after = window_rect(pin.hwnd());
    // One notch multiplies the size by 1.25: 200 becomes 250 and 100 becomes 125.
    EXPECT_EQ(after.right - after.left, 250);
    EXPECT_EQ(after.bottom - after.top, 125);
    EXPECT_EQ(quarter.x - after.left, 63) << "the point under the pointer stays: a quarter of 250, rounded";
    EXPECT_EQ(quarter.y - after.top, 31);
    RECT client{};
    GetClientRect(pin.hwnd(), &client);
    EXPECT_EQ(client.right, 250);

    // Two notches back divide by 1.25 twice: 250, 200, 160. The pin may shrink below its opening
    // size.
    wheel(pin.hwnd(), -2, false, quarter);
    after = window_rect(pin.hwnd());
    EXPECT_EQ(after.right - after.left, 160);

    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(pin.hwnd(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    // Each notch takes off 10 %, so three leave 70 % of 255, which is 178.5 and rounds to 179.
    wheel(pin.hwnd(), -3, true, quarter);
    GetLayeredWindowAttributes(pin.hwnd(), nullptr, &alpha, &flags);
    EXPECT_EQ(alpha, 179) << "70 %";
    EXPECT_EQ(window_rect(pin.hwnd()).right - window_rect(pin.hwnd()).left, 160) << "Ctrl does not zoom";
    // Twenty more notches would go far past zero; the fade stops at 20 %, and 0.2 times 255 is 51.
    wheel(pin.hwnd(), -20, true, quarter);
    GetLayeredWindowAttributes(pin.hwnd(), nullptr, &alpha, &flags);
    EXPECT_EQ(alpha, 51) << "never below 20 %";
}

TEST(EditorPin, ADragMovesTheWindowAndADoubleClickClosesIt) {
    const EditorWindow pin(test_support::solid(200, 100, 20, 120, 200), true);
    const RECT before = window_rect(pin.hwnd());
    // The real cursor and the message name the same spot, 30 pixels in from the corner, before and
    // during the drag.
    SetCursorPos(before.left + 30, before.top + 30);
    SendMessageW(pin.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    EXPECT_EQ(GetCapture(), pin.hwnd());
    SetCursorPos(before.left + 130, before.top + 70);
    SendMessageW(pin.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 70));
    // The release repeats the client point of the move although the window has shifted since; it
    // must end the drag without adding a second shift to the 100 and 40 expected below.
    SendMessageW(pin.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(130, 70));
    const RECT after = window_rect(pin.hwnd());
    EXPECT_EQ(after.left - before.left, 100);
    EXPECT_EQ(after.top - before.top, 40);
    EXPECT_NE(GetCapture(), pin.hwnd());

    SendMessageW(pin.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 30));
    // Messages are pumped until the handle is gone, so the close need not be finished when the
    // double click returns.
    EXPECT_TRUE(test_support::pump_until([&] { return !IsWindow(pin.hwnd()); }));
}

}  // namespace
