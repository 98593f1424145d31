/*
 * Checks the thin layer over window calls: class registration, creating and placing child
 * controls, reading and setting titles, the client area, and mouse coordinates. The fixture gives
 * each of its tests a fresh parent window, while the class stays registered for the whole process.
 */
#include "native/window.hpp"

#include "native/handles.hpp"

#include <gtest/gtest.h>

namespace {

class NativeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before every test of the fixture, so from the second one on this registers an
        // existing class and must still succeed.
        ASSERT_TRUE(native::register_class("KorvidaNativeTest", DefWindowProcW, IDC_ARROW));
        parent.reset(
            native::window("KorvidaNativeTest", "parent", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 300, 200}, nullptr));
        ASSERT_TRUE(parent.valid());
    }
    // Destroyed with the fixture after each test, and its child controls go with it.
    native::Window parent;
};

TEST_F(NativeWindow, RegisteringTheSameClassTwiceSucceeds) {
    EXPECT_TRUE(native::register_class("KorvidaNativeTest", DefWindowProcW, IDC_ARROW));
}

TEST_F(NativeWindow, PositionKeepsControlsAtLeastOneUnit) {
    const HWND button = native::child(parent, "BUTTON", "x", 42, WS_TABSTOP, nullptr);
    // position() is given the parent and this id, not the button's handle.
    ASSERT_EQ(GetDlgCtrlID(button), 42);
    struct Case {
        int width;
        int height;
        LONG pixels_w;
        LONG pixels_h;
    };
    const Case cases[] = {{0, -5, 1, 1}, {-5, 0, 1, 1}, {120, 33, 120, 33}};
    for (const auto& c : cases) {
        native::position(parent, 42, 10, 20, c.width, c.height);
        RECT r{};
        GetWindowRect(button, &r);
        // GetWindowRect answers in screen coordinates; the rectangle is converted as two points
        // into the parent's client area, where the expected values are measured.
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right - r.left, c.pixels_w) << c.width;
        EXPECT_EQ(r.bottom - r.top, c.pixels_h) << c.height;
    }
}

TEST_F(NativeWindow, TextReadsBackUnpairedSurrogateAsReplacement) {
    // Set through the Windows call itself, because valid UTF-8 cannot carry a lone surrogate to
    // set_text.
    const wchar_t title[] = {L'S', L'h', L'o', L't', wchar_t(0xD83D), 0};
    SetWindowTextW(parent, title);
    EXPECT_EQ(native::text(parent), "Shot\xEF\xBF\xBD");
    native::set_text(parent, "캡처 \xF0\x9F\x93\xB7");
    EXPECT_EQ(native::text(parent), "캡처 \xF0\x9F\x93\xB7");
    native::set_text(parent, "");
    EXPECT_EQ(native::text(parent), "");
}

TEST_F(NativeWindow, ClientOfAClosedWindowIsAllZero) {
    const HWND gone = native::window("KorvidaNativeTest", "gone", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 50, 50}, nullptr);
    DestroyWindow(gone);
    const RECT r = native::client(gone);
    // Joining the four fields with OR gives 0 only if each is 0; a sum could cancel out.
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    EXPECT_GT(native::client(parent).right, 0);
}

// A captured mouse reports positions left of or above the window; read unsigned they would land
// tens of thousands of pixels to the right.
TEST(NativePoint, BothHalvesOfAMouseLparamAreSigned) {
    struct Case {
        WORD x;
        WORD y;
        POINT expected;
    };
    // Coordinates are cut to 16 bits: -500 travels as 65036 and must come back as -500, while
    // 32768 does not fit the signed range and reads as -32768.
    const Case cases[] = {
        {10, 20, {10, 20}},
        {static_cast<WORD>(-500), static_cast<WORD>(-1), {-500, -1}},
        {32767, 32768, {32767, -32768}},
    };
    for (const Case& c : cases) {
        const POINT p = native::point_of(MAKELPARAM(c.x, c.y));
        EXPECT_EQ(p.x, c.expected.x) << c.x;
        EXPECT_EQ(p.y, c.expected.y) << c.y;
    }
}

}  // namespace
