// The owners release what they hold exactly once: at the end of their scope, never after a move
// or a release(), and the capture and timer owners leave alone what is no longer theirs.
#include "native/handles.hpp"

#include "native/window.hpp"
#include "pump.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace {

// STATIC is a system class, so no registration is needed. The raw handle belongs to the caller,
// which must wrap it in an owner or destroy it.
HWND popup() { return native::window("STATIC", "owner test", WS_POPUP, 0, RECT{0, 0, 40, 40}, nullptr); }

TEST(NativeOwner, WindowIsDestroyedAtTheEndOfItsScopeUnlessReleased) {
    HWND kept = nullptr;
    HWND destroyed = nullptr;
    {
        native::Window first(popup());
        native::Window second(popup());
        ASSERT_TRUE(first.valid() && second.valid());
        // Raw copies outlive the owners and let the test ask Windows about the windows after the
        // scope has ended.
        destroyed = first;
        kept = second.release();
        EXPECT_FALSE(second.valid());
    }
    EXPECT_FALSE(IsWindow(destroyed));
    EXPECT_TRUE(IsWindow(kept));
    // After release() no owner is left to destroy this window.
    DestroyWindow(kept);
}

TEST(NativeOwner, MoveHandsOverWithoutReleasingAndAssignmentReleasesTheOldOne) {
    native::Window target(popup());
    const HWND replaced = target;
    HWND moved = nullptr;
    {
        native::Window source(popup());
        moved = source;
        // The assignment destroys the popup that target held and empties source, so the end of the
        // inner scope must leave the moved window alone.
        target = std::move(source);
        EXPECT_FALSE(source.valid());
    }
    EXPECT_FALSE(IsWindow(replaced));
    EXPECT_TRUE(IsWindow(moved));
    EXPECT_EQ(target.get(), moved);
}

TEST(NativeOwner, MenuGdiObjectAndKernelHandleAreReleased) {
    HMENU menu = nullptr;
    HBRUSH brush = nullptr;
    HANDLE event = nullptr;
    {
        const native::Menu owned_menu(CreatePopupMenu());
        const native::GdiObject<HBRUSH> owned_brush(CreateSolidBrush(RGB(1, 2, 3)));
        const native::Handle owned_event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        menu = owned_menu;
        brush = owned_brush;
        event = owned_event;
        ASSERT_TRUE(IsMenu(menu));
        ASSERT_NE(GetObjectType(brush), 0u);
        DWORD flags = 0;
        ASSERT_TRUE(GetHandleInformation(event, &flags));
    }
    // The old handle values are asked about before anything new is created, since Windows may give
    // a freed value to another object.
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_EQ(GetObjectType(brush), 0u);
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(event, &flags));
}

TEST(NativeOwner, InvalidHandleValueIsNotAHandle) {
    native::Handle file(
        CreateFileW(L"C:\\korvida-no-such-folder\\none.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // CreateFileW reports failure with INVALID_HANDLE_VALUE and not with null, so a plain null
    // check would take this for an open file.
    EXPECT_EQ(static_cast<HANDLE>(file), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(file.valid());
}

TEST(NativeMouseCapture, HeldForItsScopeAndNotTakenFromAWindowThatCapturedSince) {
    const native::Window first(popup());
    const native::Window second(popup());
    {
        const native::MouseCapture capture(first);
        EXPECT_EQ(GetCapture(), first.get());
    }
    EXPECT_EQ(GetCapture(), nullptr);
    {
        const native::MouseCapture capture(first);
        // The capture moves to the second window while the owner for the first is still alive; its
        // destructor has to notice that.
        SetCapture(second);
    }
    EXPECT_EQ(GetCapture(), second.get()) << "the owner released a capture that was no longer its own";
    // Nothing owns this capture, so it is let go here before the next test.
    ReleaseCapture();
}

TEST(NativeTimer, FiresWhileAliveAndIsKilledWithItsOwner) {
    const native::Window window(popup());
    constexpr UINT_PTR id = 7;
    {
        const native::Timer timer(window, id, 10);
        ASSERT_TRUE(timer.valid());
        MSG message{};
        // The filter takes timer messages for this window alone, and the id must match too, so
        // another timer cannot satisfy the wait.
        EXPECT_TRUE(test_support::pump_until(
            [&] { return PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE) && message.wParam == id; }));
    }
    // KillTimer fails when the timer no longer exists, which shows that the owner has already
    // stopped it.
    EXPECT_FALSE(KillTimer(window, id)) << "the timer outlived its owner";
}

}  // namespace
