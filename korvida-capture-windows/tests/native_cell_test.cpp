/*
 * Exercises the holders of per-thread state that window procedures use: a cell with one value and
 * a map keyed by window handle. The first tests set, use, take, replace and erase values and check
 * that a map entry frees the GDI object it owns. The death tests then break the holders' rule on
 * purpose: while a callback given to with() runs, the same holder may not be used or changed. The
 * last one does so through a real window, whose procedure reads the same map the sender is
 * holding.
 */
#include "native/cell.hpp"
#include "native/handles.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

thread_local native::Cell<int> COUNTER;
thread_local native::WindowMap<std::string> TITLES;

// A window whose procedure reads TITLES, as every window procedure of the program reads its state.
LRESULT CALLBACK reading_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A window without an entry answers 0, because with() gives no value and value_or fills in.
    if (message == WM_APP)
        return TITLES.with(window, [](std::string& title) { return static_cast<LRESULT>(title.size()); }).value_or(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

// The window is created without WS_VISIBLE, so it does not show on the screen; it exists to
// receive messages through reading_proc.
HWND reading_window() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = reading_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvidaCellTest";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"KorvidaCellTest", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(NativeCell, HoldsOneValueAcrossUses) {
    COUNTER.set(3);
    EXPECT_EQ(COUNTER.with([](int& n) { return ++n; }), 4);
    EXPECT_EQ(COUNTER.get(), 4);
    EXPECT_EQ(COUNTER.take(), 4);
    EXPECT_EQ(COUNTER.get(), 0) << "take leaves a default value";
    COUNTER.with([](int& n) { n = 7; });
    EXPECT_EQ(COUNTER.get(), 7) << "a use that returns nothing still changes the value";
}

TEST(NativeWindowMap, LooksUpUpdatesAndErasesByHandle) {
    // Made-up handles are enough here, as the map uses them as keys and the test passes them to no
    // Windows call.
    const HWND a = reinterpret_cast<HWND>(0x100);
    const HWND b = reinterpret_cast<HWND>(0x200);
    native::WindowMap<std::string> map;
    EXPECT_FALSE(map.with(a, [](std::string&) {})) << "no entry: nothing runs";
    EXPECT_EQ(map.with(a, [](std::string& s) { return s.size(); }), std::nullopt);

    map.insert(a, "first");
    map.insert(b, "second");
    EXPECT_TRUE(map.with(a, [](std::string& s) { s += "!"; }));
    EXPECT_EQ(map.with(a, [](std::string& s) { return s; }), "first!");
    map.insert(a, "replaced");
    EXPECT_EQ(map.with(a, [](std::string& s) { return s; }), "replaced");
    EXPECT_EQ(map.windows(), (std::vector<HWND>{a, b}));

    EXPECT_EQ(map.erase(a), "replaced");
    EXPECT_EQ(map.erase(a), std::nullopt) << "a second erase finds nothing";
    EXPECT_FALSE(map.contains(a));
    EXPECT_TRUE(map.contains(b));
}

// The entry owns its window's GDI objects: replacing or erasing it deletes them, with no separate
// clean-up list to forget.
TEST(NativeWindowMap, EntryReleasesWhatItOwns) {
    struct State {
        native::GdiObject<HFONT> font;
    };
    const HWND window = reinterpret_cast<HWND>(0x300);
    native::WindowMap<State> map;
    // The raw handles are kept beside the owners so that GDI can be asked about them afterwards;
    // GetObjectType gives 0 for a deleted object.
    const HFONT first = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI");
    const HFONT second = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI");
    ASSERT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_FONT));
    map.insert(window, State{native::GdiObject<HFONT>(first)});
    map.insert(window, State{native::GdiObject<HFONT>(second)});
    EXPECT_EQ(GetObjectType(first), 0u) << "the replaced entry's font is deleted";
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_FONT));
    map.erase(window);
    EXPECT_EQ(GetObjectType(second), 0u) << "erasing is the whole clean-up";
}

using NativeCellDeathTest = ::testing::Test;

TEST_F(NativeCellDeathTest, NestedUseEndsTheProcess) {
    // The threadsafe style starts the test program afresh for the dying statement, so the death
    // happens in a child process and this one goes on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(COUNTER.with([](int&) { COUNTER.get(); }), "cell used again while it is held");
    // The first use finds no entry and passes quietly. After the insert the callback does run, and
    // erasing from inside it is what ends the process, with a message that speaks of a change and
    // not of a use.
    EXPECT_DEATH(TITLES.with(reinterpret_cast<HWND>(1), [](std::string&) {});
                 TITLES.insert(reinterpret_cast<HWND>(1), "x");
                 TITLES.with(reinterpret_cast<HWND>(1), [](std::string&) { TITLES.erase(reinterpret_cast<HWND>(1)); }),
                 "window state changed while it is held");
}

// The fault the rule exists for: a handler that sends a message while it holds the map re-enters
// a window procedure that reads the same map.
TEST_F(NativeCellDeathTest, SendingAMessageWhileHoldingTheMapIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HWND window = reading_window();
    ASSERT_NE(window, nullptr);
    TITLES.insert(window, "title");
    EXPECT_EQ(SendMessageW(window, WM_APP, 0, 0), 5) << "sent with the map free, the procedure reads it";
    // Sending to a window of the same thread calls its procedure directly, so reading_proc asks
    // for TITLES before the outer callback has returned.
    EXPECT_DEATH(TITLES.with(window, [&](std::string&) { SendMessageW(window, WM_APP, 0, 0); }),
                 "window state used again while it is held");
    // The map outlives this test, so the entry has to go by hand together with its window.
    TITLES.erase(window);
    DestroyWindow(window);
}

}  // namespace
