/*
 * Checks the first window's size and place, Tab handling in the dispatch step, and the running
 * program from start to exit. The early tests call app functions inside the test process, while
 * the AppProgram ones launch korvida-capture.exe and find its window by class name. Those share
 * the desktop, the pointer, the registry and the storage folder, so state is set before the
 * program starts, and each test closes the program and waits for exit code 0 at its end. The
 * expected rectangles come from the same initial_rect that the first test pins to fixed numbers.
 */
#include "app/run.hpp"

#include "class_windows.hpp"
#include "files.hpp"
#include "native/window.hpp"
#include "process.hpp"
#include "pump.hpp"
#include "raster/read.hpp"
#include "rects.hpp"
#include "storage/config.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using test_support::same;
using test_support::window_rect;

// The size is 530 x 500 at 96 dpi, scaled and truncated, then cut to the monitor and centred. At
// 120 dpi, 530 * 120 / 96 = 662.5 becomes 662 and the height 625, so left is (1920 - 662) / 2 =
// 629 and top (1080 - 625) / 2 = 227. On a monitor away from the origin the offset is added to its
// corner: -1280 + (1280 - 530) / 2 = -905.
TEST(AppInitialRect, SizedBySystemDpiAndCentredOnTheMonitor) {
    struct Case {
        const char* name;
        RECT monitor;
        UINT dpi;
        RECT expected;
    };
    const Case cases[] = {
        {"96 dpi full hd", {0, 0, 1920, 1080}, 96, {695, 290, 1225, 790}},
        {"144 dpi full hd", {0, 0, 1920, 1080}, 144, {562, 165, 1357, 915}},
        {"120 dpi truncates", {0, 0, 1920, 1080}, 120, {629, 227, 1291, 852}},
        {"monitor left of the primary", {-1280, 0, 0, 1024}, 96, {-905, 262, -375, 762}},
        {"monitor smaller than the window", {100, 50, 500, 350}, 96, {100, 50, 500, 350}},
        {"narrow but tall monitor", {0, 0, 400, 900}, 144, {0, 75, 400, 825}},
        {"odd leftover halves toward zero", {0, 0, 531, 501}, 96, {0, 0, 530, 500}},
    };
    for (const auto& c : cases) {
        const RECT r = app::initial_rect(c.monitor, c.dpi);
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << test_support::show(r);
    }
}

// The loop gives the main window dialog-style Tab handling through its dispatch step.
TEST(AppDispatch, TabMovesFocusThroughTheMainWindowsControls) {
    ASSERT_TRUE(native::register_class("KorvidaTabTest", DefWindowProcW, IDC_ARROW));
    // The numbers 10, 24 and 33 are control ids, by which the position calls below find each
    // child. The creation order is the order in which Tab is expected to visit them.
    const HWND main = native::window("KorvidaTabTest", "tab", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                     RECT{100, 100, 500, 400}, nullptr);
    ASSERT_NE(main, nullptr);
    const HWND first = native::child(main, "BUTTON", "first", 10, WS_TABSTOP, nullptr);
    const HWND list = native::child(main, "LISTBOX", "", 24, WS_TABSTOP | WS_BORDER, nullptr);
    const HWND last = native::child(main, "BUTTON", "last", 33, WS_TABSTOP, nullptr);
    native::position(main, 10, 10, 10, 100, 30);
    native::position(main, 24, 10, 50, 100, 100);
    native::position(main, 33, 10, 160, 100, 30);
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
    SetFocus(first);
    test_support::pump(std::chrono::milliseconds(100));
    // Each later expectation counts from this control, so the test stops here if the window did
    // not get the focus.
    ASSERT_EQ(GetFocus(), first);

    // Builds the key message by hand and gives it straight to the dispatch step, addressed to
    // whichever control has the focus, so successive presses walk along the controls.
    auto press = [&](bool shift) {
        MSG m{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        if (shift) {
            // No real key is held, so Shift is marked as down in this thread's key state, where
            // 0x80 is the pressed bit. The current table is read first so that only the Shift
            // entry changes, and it is cleared after the dispatch so that later presses are plain
            // Tabs.
            BYTE keys[256]{};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0x80;
            SetKeyboardState(keys);
        }
        app::dispatch(m, main);
        if (shift) {
            BYTE keys[256]{};
            GetKeyboardState(keys);
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
        }
        test_support::pump(std::chrono::milliseconds(20));
    };
    press(false);
    EXPECT_EQ(GetFocus(), list);
    press(false);
    EXPECT_EQ(GetFocus(), last);
    press(false);
    EXPECT_EQ(GetFocus(), first) << "Tab wraps around";
    press(true);
    EXPECT_EQ(GetFocus(), last) << "Shift+Tab goes back";
    DestroyWindow(main);
}

// Sets the system DPI that newly started programs see, restoring the old value afterwards.
class SystemDpi {
public:
    // The old value must be read before the new one is written, or the destructor would put back
    // the test's own value. had_ tells a missing value from a present one: a missing one is
    // deleted again at the end instead of being left behind as 96.
    explicit SystemDpi(DWORD dpi) {
        DWORD size = sizeof old_;
        had_ = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                            &old_, &size) == ERROR_SUCCESS;
        set(dpi);
    }
    ~SystemDpi() {
        if (had_) set(old_);
        else RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels");
    }

private:
    static void set(DWORD dpi) {
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
    }
    DWORD old_ = 96;
    bool had_ = false;
};

// Counts over the whole desktop, so it sees the windows of either started process: one after the
// second start, none after the close.
std::size_t count_main_windows() { return test_support::top_level_windows(L"KorvidaCaptureMain").size(); }

// The monitor under the pointer, as the program sees it at start.
RECT primary_monitor() {
    SetCursorPos(10, 10);
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the structure's size is filled in first.
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

// Needs a system DPI of 96, since both the rectangle and the width of 530 are those of 96 dpi. The
// monitor is read before the launch because reading it also moves the pointer, and the window
// opens on the pointer's monitor.
TEST(AppProgram, StartsCentredAtTheSystemDpiAndASecondStartRestoresTheFirst) {
    const RECT monitor = primary_monitor();
    test_support::Process first(L"korvida-capture.exe");
    ASSERT_TRUE(first.started());
    const HWND main = test_support::wait_for_window(L"KorvidaCaptureMain", nullptr, std::chrono::seconds(15));
    ASSERT_NE(main, nullptr);
    wchar_t title[64]{};
    GetWindowTextW(main, title, 64);
    EXPECT_STREQ(title, L"Korvida Capture");
    EXPECT_TRUE(same(window_rect(main), app::initial_rect(monitor, 96)));
    EXPECT_EQ(window_rect(main).right - window_rect(main).left, 530);
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(main)), DPI_AWARENESS_PER_MONITOR_AWARE)
        << "the manifest makes the program per-monitor DPI aware";

    // Minimising first makes the restore observable; with the window already open, the check after
    // the second start would pass even if that start did nothing.
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(test_support::pump_until([&] { return IsIconic(main) != FALSE; }));
    test_support::Process second(L"korvida-capture.exe");
    ASSERT_TRUE(second.started());
    // Nobody closes the second program, so an exit code of 0 within the time limit shows that it
    // ended by itself.
    EXPECT_EQ(second.wait(std::chrono::seconds(15)), std::optional<DWORD>(0));
    EXPECT_TRUE(test_support::pump_until([&] { return !IsIconic(main) && IsWindowVisible(main); }));
    EXPECT_EQ(count_main_windows(), 1u);

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.wait(std::chrono::seconds(15)), std::optional<DWORD>(0));
    EXPECT_EQ(count_main_windows(), 0u);
}

// 144 / 96 is 1.5, so 530 x 500 becomes 795 x 750.
TEST(AppProgram, At144DpiTheFirstWindowIs795By750) {
    const RECT monitor = primary_monitor();
    // Declared before the process so that the value is in place when the program starts, and
    // restored only when the test ends, even if an assertion returns early.
    const SystemDpi dpi(144);
    test_support::Process program(L"korvida-capture.exe");
    ASSERT_TRUE(program.started());
    const HWND main = test_support::wait_for_window(L"KorvidaCaptureMain", nullptr, std::chrono::seconds(15));
    ASSERT_NE(main, nullptr);
    const RECT r = window_rect(main);
    EXPECT_EQ(r.right - r.left, 795);
    EXPECT_EQ(r.bottom - r.top, 750);
    EXPECT_TRUE(same(r, app::initial_rect(monitor, 144)));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.wait(std::chrono::seconds(15)), std::optional<DWORD>(0));
}

// Quitting while a capture is still being written must not lose it: the program lets its workers
// finish before it ends. The close is sent the moment the encoder's temporary file appears.
TEST(AppProgram, QuittingWhileACaptureIsBeingWrittenKeepsIt) {
    const std::optional<std::string> folder = storage::folder();
    ASSERT_TRUE(folder);
    // Captures left from earlier runs would upset both the wait for a temporary file and the count
    // of one at the end.
    test_support::remove_all(*folder);
    test_support::Process program(L"korvida-capture.exe");
    ASSERT_TRUE(program.started());
    const HWND main = test_support::wait_for_window(L"KorvidaCaptureMain", nullptr, std::chrono::seconds(15));
    ASSERT_NE(main, nullptr);

    // Posts the hot key message directly, with the hot key's id in wParam, so no key press has to
    // be simulated.
    PostMessageW(main, WM_HOTKEY, 3, 0);
    const auto writing = [&] {
        const std::vector<std::string> names = test_support::names_in(*folder);
        return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with(".tmp"); });
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Looks again after about a millisecond because the temporary file may exist only briefly, and
    // a longer sleep could step over it.
    while (!writing() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(writing()) << "the capture started writing";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.wait(std::chrono::seconds(15)), std::optional<DWORD>(0));

    const std::vector<std::string> names = test_support::names_in(*folder);
    ASSERT_EQ(names.size(), 1u) << "one finished capture, no temporary file left";
    EXPECT_TRUE(names[0].starts_with("Korvida Shot ")) << names[0];
    // Decoding the file shows that its content is complete, which the final name alone would not
    // prove.
    const auto image = raster::read(*folder + "\\" + names[0]);
    ASSERT_TRUE(image.has_value()) << image.error();
    EXPECT_GT(image->width, 0u);
    test_support::remove_all(*folder);
}

}  // namespace
