/*
 * Checks the rectangle arithmetic of desktop:: against tables of literal values, then the
 * functions that ask the system for screens and windows. The table tests need no particular
 * desktop. The last two act on the live one: one moves the pointer, the other opens a window of
 * its own and starts a helper program whose windows must be listed or left out.
 */
#include "desktop/geometry.hpp"

#include "native/window.hpp"
#include "process.hpp"
#include "pump.hpp"
#include "rects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using test_support::same;

// The smaller x and y become left and top whichever corner came first: (10, 50) to (4, 20) gives
// {4, 20, 10, 50}. A single point gives an empty rectangle, not an error.
TEST(DesktopRegion, NormalisesEitherCornerOrder) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        RECT expected;
    };
    const Case cases[] = {
        {"dragged up and left", 10, 50, 4, 20, {4, 20, 10, 50}},
        {"dragged down and right", 4, 20, 10, 50, {4, 20, 10, 50}},
        {"negative coordinates", -300, 5, -10, -40, {-300, -40, -10, 5}},
        {"a single point", 7, 7, 7, 7, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) EXPECT_TRUE(same(desktop::region({c.x0, c.y0}, {c.x1, c.y1}), c.expected)) << c.name;
}

// Half the spare room goes on each side: (1920 - 530) / 2 = 695 on the left, and 695 + 530 = 1225
// on the right. An odd remainder rounds down, so 51 spare pixels give 25. A width of 900 on an 800
// monitor would run from -50 to 850 and is cut to 0 to 800.
TEST(DesktopCentred, CentresOnTheMonitorAndCutsToIt) {
    struct Case {
        const char* name;
        RECT monitor;
        LONG width, height;
        RECT expected;
    };
    const Case cases[] = {
        {"fits", {0, 0, 1920, 1080}, 530, 500, {695, 290, 1225, 790}},
        {"odd difference", {0, 0, 101, 51}, 50, 20, {25, 15, 75, 35}},
        {"wider than the monitor", {0, 0, 800, 600}, 900, 680, {0, 0, 800, 600}},
        {"taller only", {0, 0, 1280, 600}, 900, 680, {190, 0, 1090, 600}},
        {"left of and above the primary", {-800, -600, 0, 0}, 400, 200, {-600, -400, -200, -200}},
    };
    for (const auto& c : cases) EXPECT_TRUE(same(desktop::centred(c.monitor, c.width, c.height), c.expected)) << c.name;
}

// Right and bottom are exclusive, so rectangles that only touch share no pixel: 0 to 100 and 100
// to 200 meet at 100 with width 0, and the result has no value.
TEST(DesktopClip, IntersectsOnlyWhenThereIsArea) {
    struct Case {
        const char* name;
        RECT a, b;
        bool overlaps;
        RECT expected;
    };
    const Case cases[] = {
        {"overlap", {0, 0, 100, 100}, {50, 60, 200, 300}, true, {50, 60, 100, 100}},
        {"contained", {-50, -50, 50, 50}, {-10, -10, 10, 10}, true, {-10, -10, 10, 10}},
        {"touching edge", {0, 0, 100, 100}, {100, 0, 200, 100}, false, {}},
        {"touching corner", {0, 0, 10, 10}, {10, 10, 20, 20}, false, {}},
        {"apart", {0, 0, 10, 10}, {30, 30, 40, 40}, false, {}},
        {"empty input", {5, 5, 5, 50}, {0, 0, 100, 100}, false, {}},
    };
    for (const auto& c : cases) {
        const auto r = desktop::clip(c.a, c.b);
        ASSERT_EQ(r.has_value(), c.overlaps) << c.name;
        if (r) {
            EXPECT_TRUE(same(*r, c.expected)) << c.name;
        }
    }
}

TEST(DesktopScreen, MonitorUnderThePointerLiesInTheVirtualScreen) {
    const RECT screen = desktop::virtual_rect();
    ASSERT_GT(screen.right - screen.left, 0);
    // The virtual screen can start at negative coordinates, so the pointer is placed relative to
    // its corner and not at a fixed point.
    SetCursorPos(screen.left + 5, screen.top + 5);
    const RECT monitor = desktop::monitor_at_cursor();
    EXPECT_GT(monitor.right - monitor.left, 0);
    const auto inside = desktop::clip(monitor, screen);
    ASSERT_TRUE(inside.has_value());
    // Clipping leaves the monitor unchanged only if it lies wholly inside the virtual screen.
    EXPECT_TRUE(same(*inside, monitor));
}

// The pointer leads into the caller's vector, so it holds only while that vector is alive and
// unchanged.
const desktop::Target* find(const std::vector<desktop::Target>& targets, const std::string& title) {
    const auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.title == title; });
    return it == targets.end() ? nullptr : &*it;
}

TEST(DesktopWindows, ListsOnlyCapturableWindowsOfOtherProgramsTopmostFirst) {
    // A window of this process must never be a target, however capturable it looks.
    ASSERT_TRUE(native::register_class("KorvidaOwnWindow", DefWindowProcW, IDC_ARROW));
    // Visible, titled and 200 by 150 pixels, so that belonging to this process is what keeps it
    // off the list.
    const HWND own =
        native::window("KorvidaOwnWindow", "target own", WS_POPUP | WS_VISIBLE, 0, RECT{300, 300, 500, 450}, nullptr);
    ASSERT_NE(own, nullptr);

    test_support::Process helper(L"target_windows.exe");
    ASSERT_TRUE(helper.started());
    // A started process may not have its windows yet, and listing too early would miss them.
    ASSERT_NE(test_support::wait_for_window(L"KorvidaTargetHelper", L"target big", std::chrono::seconds(10)), nullptr);
    test_support::pump(std::chrono::milliseconds(300));  // let the minimised window settle

    const auto targets = desktop::windows();
    struct Case {
        const char* title;
        bool listed;
    };
    // The pair of sizes pins the limit: 9 by 9 is listed, while 8 pixels in either direction is
    // enough to be left out.
    const Case cases[] = {
        {"target nine", true},        {"target big", true},     {"target eight wide", false},
        {"target eight high", false}, {"target hidden", false}, {"target minimised", false},
        {"target own", false},
    };
    for (const auto& c : cases) EXPECT_EQ(find(targets, c.title) != nullptr, c.listed) << c.title;
    for (const auto& t : targets) EXPECT_FALSE(t.title.empty());

    const auto* big = find(targets, "target big");
    const auto* nine = find(targets, "target nine");
    ASSERT_TRUE(big && nine);
    EXPECT_TRUE(same(big->rect, RECT{600, 300, 800, 450}));
    EXPECT_TRUE(same(nine->rect, RECT{40, 40, 49, 49}));
    // Both pointers lead into the same vector, so the lower address is the earlier entry.
    EXPECT_LT(big, nine) << "the window created last is above the other and comes first";
    DestroyWindow(own);
}

}  // namespace
