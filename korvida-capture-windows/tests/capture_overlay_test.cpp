// The selection overlay driven like a person drives it, inside the test process: the real main
// window and overlay, real mouse and key messages, a known frozen screen from the services, and
// the capture checked where it lands (the PNG file in the capture folder) or where the user sees
// it (the screen, the main window).

#include "app/real_services.hpp"
#include "capture/begin.hpp"
#include "capture/overlay.hpp"
#include "capture/overlay_geometry.hpp"
#include "capture/overlay_paint.hpp"
#include "capture/selection.hpp"
#include "desktop/geometry.hpp"
#include "desktop/pixels.hpp"
#include "files.hpp"
#include "image_window.hpp"
#include "message_boxes.hpp"
#include "native/dpi.hpp"
#include "process.hpp"
#include "pump.hpp"
#include "raster/read.hpp"
#include "shell/busy.hpp"
#include "shell/controls.hpp"
#include "shell/queue.hpp"
#include "shell/services.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::MainWindow;
using test_support::ScratchFolder;

constexpr SYSTEMTIME fixed_time{2026, 3, 6, 7, 14, 5, 9, 42};
const std::string fixed_name = "Korvida Shot 2026-03-07 14-05-09.042.png";

RECT screen_rect() { return desktop::virtual_rect(); }

LONG screen_width() { return screen_rect().right - screen_rect().left; }

LONG screen_height() { return screen_rect().bottom - screen_rect().top; }

// The frozen screen the services hand over: every pixel differs from its neighbours, so a shifted
// or resized cut shows.
const image::Image& frozen() {
    static const image::Image screen =
        test_support::pattern(static_cast<std::uint32_t>(screen_width()), static_cast<std::uint32_t>(screen_height()));
    return screen;
}

struct Stage {
    std::string folder;
    std::optional<std::string> grab_failure;
    int grabs = 0;
};

Stage& stage() {
    static Stage current;
    return current;
}

app::Services staged_services(std::string folder) {
    stage() = Stage{std::move(folder), std::nullopt, 0};
    app::Services staged = app::real_services();
    staged.clock = [] { return fixed_time; };
    staged.folder = [] { return std::optional<std::string>(stage().folder); };
    staged.grab = [](const RECT& rect) -> std::expected<image::Image, std::string> {
        ++stage().grabs;
        if (stage().grab_failure) return std::unexpected(*stage().grab_failure);
        auto part = desktop::crop(frozen(), rect, screen_rect());
        if (!part) return std::unexpected(std::string("outside the frozen screen"));
        return std::move(*part);
    };
    return staged;
}

// The main window with captures going into a scratch folder, from a known frozen screen.
struct Fixture {
    Fixture() : services(staged_services(scratch.path())) {}
    ~Fixture() {
        // A test that stopped half-way leaves no overlay for the next one.
        if (const HWND left = overlay()) SendMessageW(left, WM_CLOSE, 0, 0);
        test_support::pump_until([] { return !app::busy(); }, 15s);
    }
    ScratchFolder scratch;
    test_support::ScopedServices services;
    MainWindow main;

    static HWND overlay() { return FindWindowW(L"Korvida.Selection", nullptr); }

    bool main_visible() const { return IsWindowVisible(main.hwnd()) != 0; }

    // The capture command of mode, then the grab timer, as 180 ms after the command.
    HWND open(capture::Mode mode) {
        main.command(app::control::capture_area + static_cast<int>(mode));
        main.timer(capture::grab_timer);
        return overlay();
    }

    std::vector<std::string> saved() const { return test_support::names_in(scratch.path()); }

    // Waits until the capture is saved and handled; the saved file must hold exactly expected.
    void expect_saved(const image::Image& expected) {
        ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 15s)) << "the capture was saved";
        EXPECT_TRUE(main_visible());
        EXPECT_EQ(main.text(app::control::status), "Saved and copied to the clipboard.");
        ASSERT_EQ(saved(), std::vector<std::string>{fixed_name});
        const auto file = raster::read(scratch / fixed_name);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->width, expected.width);
        EXPECT_EQ(file->height, expected.height);
        EXPECT_TRUE(file->pixels == expected.pixels) << "the file holds exactly the selected pixels";
    }

    // Nothing was captured and the main window is back, ready for the next capture.
    void expect_nothing() {
        test_support::pump(50ms);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_FALSE(capture::selecting());
        EXPECT_TRUE(main_visible());
        EXPECT_FALSE(app::busy());
        EXPECT_TRUE(saved().empty());
    }
};

LPARAM at(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

void drag(HWND overlay, POINT from, POINT to) {
    SendMessageW(overlay, WM_MOUSEMOVE, 0, at(from.x, from.y));
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, at(from.x, from.y));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, at(to.x, to.y));
    SendMessageW(overlay, WM_LBUTTONUP, 0, at(to.x, to.y));
}

image::Image frozen_part(const RECT& rect) { return *desktop::crop(frozen(), rect, screen_rect()); }

TEST(CaptureOverlay, OpensTopmostOverTheWholeVirtualScreenOnTheFrozenScreen) {
    Fixture f;
    f.main.command(app::control::capture_area);
    const HWND early = Fixture::overlay();
    EXPECT_TRUE(early == nullptr || !IsWindowVisible(early)) << "nothing of the overlay is on screen before the grab";
    f.main.timer(capture::grab_timer);
    const HWND overlay = Fixture::overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(stage().grabs, 1);
    EXPECT_FALSE(f.main_visible());
    RECT placed{};
    GetWindowRect(overlay, &placed);
    const RECT screen = screen_rect();
    EXPECT_TRUE(EqualRect(&placed, &screen));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(overlay, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(overlay, GWL_EXSTYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
    EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW) << "no taskbar button, not in Alt+Tab";
    EXPECT_EQ(GetWindow(overlay, GW_OWNER), f.main.hwnd()) << "owned, so that it gets the keyboard when shown";
    EXPECT_TRUE(IsWindowVisible(overlay)) << "shown although its owner is hidden";
    WNDCLASSW registered{};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"Korvida.Selection", &registered));
    EXPECT_EQ(registered.hCursor, LoadCursorW(nullptr, IDC_CROSS));
}

struct DragCase {
    const char* name;
    POINT from, to;
    RECT expected;  // screen pixels; empty: nothing is captured
};

// Area captures by the region and clip rules: either drag direction, a drag past any edge kept to
// the screen, and selections too small to be meant (a plain click, 1 pixel wide or high).
TEST(CaptureOverlay, AreaDragCapturesExactlyTheClippedRectangle) {
    const LONG w = screen_width(), h = screen_height();
    const DragCase cases[] = {
        {"down and right", {10, 20}, {110, 70}, {10, 20, 110, 70}},
        {"up and left", {110, 70}, {10, 20}, {10, 20, 110, 70}},
        {"past the right and bottom edges", {w - 40, h - 30}, {w + 50, h + 60}, {w - 40, h - 30, w, h}},
        {"past the left and top edges", {30, 25}, {-20, -15}, {0, 0, 30, 25}},
        {"two by two", {300, 300}, {302, 302}, {300, 300, 302, 302}},
        {"a plain click", {200, 200}, {200, 200}, {}},
        {"one pixel wide", {200, 100}, {201, 300}, {}},
        {"one pixel high", {100, 200}, {300, 201}, {}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const HWND overlay = f.open(capture::Mode::area);
        ASSERT_NE(overlay, nullptr);
        drag(overlay, c.from, c.to);
        EXPECT_EQ(Fixture::overlay(), nullptr) << "the release ends the selection";
        EXPECT_FALSE(capture::selecting());
        if (IsRectEmpty(&c.expected)) {
            f.expect_nothing();
        } else {
            f.expect_saved(frozen_part(c.expected));
        }
    }
}

// A release with no press on the overlay (the press happened before it opened) captures nothing.
TEST(CaptureOverlay, ReleaseWithoutAPressBringsTheMainWindowBack) {
    Fixture f;
    const HWND overlay = f.open(capture::Mode::area);
    ASSERT_NE(overlay, nullptr);
    SendMessageW(overlay, WM_MOUSEMOVE, 0, at(50, 50));
    SendMessageW(overlay, WM_LBUTTONUP, 0, at(300, 300));
    f.expect_nothing();
}

struct CancelCase {
    const char* name;
    UINT message;
    WPARAM wparam;
};

// Escape, the right button, closing and a cancelled mode end the selection, mid-drag too; other
// keys do not.
TEST(CaptureOverlay, CancellingEndsTheSelectionAndBringsTheMainWindowBack) {
    const CancelCase cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE},
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON},
        {"close", WM_CLOSE, 0},
        {"cancelled mode", WM_CANCELMODE, 0},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const HWND overlay = f.open(capture::Mode::area);
        ASSERT_NE(overlay, nullptr);
        SendMessageW(overlay, WM_KEYDOWN, 'A', 0);
        SendMessageW(overlay, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(Fixture::overlay(), overlay) << "other keys leave the overlay open";
        SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
        SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, at(200, 200));
        EXPECT_EQ(GetCapture(), overlay) << "a drag holds the mouse";
        SendMessageW(overlay, c.message, c.wparam, 0);
        EXPECT_FALSE(IsWindow(overlay));
        EXPECT_EQ(GetCapture(), nullptr) << "the mouse is let go";
        SendMessageW(overlay, WM_LBUTTONUP, 0, at(200, 200));
        f.expect_nothing();
    }
}

// While the overlay is open, or a capture is pending, another request does nothing: no second grab,
// and the open selection still finishes as it began.
TEST(CaptureOverlay, RequestsWhileOpenOrPendingAreRefused) {
    Fixture f;
    f.main.command(app::control::capture_area);
    f.main.hotkey(3);
    f.main.command(app::control::capture_window);
    f.main.timer(capture::grab_timer);
    const HWND overlay = Fixture::overlay();
    ASSERT_NE(overlay, nullptr) << "the first request, area, opened the overlay";
    EXPECT_EQ(stage().grabs, 1);

    for (int hotkey : {1, 2, 3, 4}) f.main.hotkey(hotkey);
    f.main.command(app::control::capture_screen);
    f.main.timer(capture::grab_timer);
    EXPECT_EQ(stage().grabs, 1) << "nothing was pending";
    EXPECT_EQ(Fixture::overlay(), overlay);

    drag(overlay, {40, 50}, {140, 90});
    f.expect_saved(frozen_part({40, 50, 140, 90}));
}

// A grab that fails reaches the user as the grab's own text, with the main window back.
TEST(CaptureOverlay, AFailedGrabIsReportedAndNoOverlayOpens) {
    Fixture f;
    stage().grab_failure = "The screen could not be read.";
    std::optional<test_support::SeenBox> box;
    std::thread user([&, thread = GetCurrentThreadId()] { box = test_support::dismiss_next_box(thread); });
    EXPECT_EQ(f.open(capture::Mode::area), nullptr);
    user.join();
    ASSERT_TRUE(box) << "a message box appeared";
    EXPECT_EQ(box->text, L"The screen could not be read.");
    EXPECT_TRUE(f.main_visible());
    EXPECT_FALSE(app::busy());
}

// The screen as the overlay shows it, read back from the real screen.
image::Image on_screen() {
    auto grabbed = desktop::frame(screen_rect());
    return grabbed ? std::move(*grabbed) : image::Image{};
}

std::array<std::uint8_t, 3> rgb_at(const image::Image& image, LONG x, LONG y) {
    const std::size_t at = image::offset(image, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

std::array<std::uint8_t, 3> rgb(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

// Waits until the screen shows what check accepts, then returns that screen.
image::Image screen_where(const std::function<bool(const image::Image&)>& check) {
    image::Image seen;
    test_support::pump_until(
        [&] {
        seen = on_screen();
        return image::valid(seen) && seen.width > 0 && check(seen);
        },
        5s);
    return seen;
}

// What the user sees: the frozen screen untinted, the dragged rectangle in the two-colour frame,
// and the label box beside the pointer, kept inside the right and bottom edges.
TEST(CaptureOverlay, PaintsTheFrozenScreenTheFrameAndTheLabel) {
    Fixture f;
    const HWND overlay = f.open(capture::Mode::area);
    ASSERT_NE(overlay, nullptr);
    // The real pointer stays where the messages say it is: Wine reports its moves to the overlay.
    SetCursorPos(200, 150);
    SendMessageW(overlay, WM_MOUSEMOVE, 0, at(200, 150));
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, at(200, 150));
    SetCursorPos(400, 300);
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, at(400, 300));
    const RECT box = capture::label_box({400, 300}, screen_width(), screen_height(), native::dpi(overlay), false);

    const image::Image seen = screen_where([&](const image::Image& s) {
        return rgb_at(s, 200, 150) == rgb(capture::frame_outer) &&
               rgb_at(s, box.left + 1, box.top + 1) == rgb(capture::label_fill);
    });
    ASSERT_TRUE(image::valid(seen) && seen.width > 0);
    EXPECT_EQ(rgb_at(seen, 200, 150), rgb(capture::frame_outer)) << "outer frame, top-left corner";
    EXPECT_EQ(rgb_at(seen, 399, 299), rgb(capture::frame_outer)) << "outer frame, bottom-right corner";
    EXPECT_EQ(rgb_at(seen, 300, 150), rgb(capture::frame_outer)) << "outer frame, top edge";
    EXPECT_EQ(rgb_at(seen, 201, 151), rgb(capture::frame_inner)) << "inner frame";
    EXPECT_EQ(rgb_at(seen, 398, 200), rgb(capture::frame_inner)) << "inner frame, right edge";
    EXPECT_EQ(rgb_at(seen, 202, 152), rgb_at(frozen(), 202, 152)) << "inside the frame: the frozen screen";
    EXPECT_EQ(rgb_at(seen, 50, 50), rgb_at(frozen(), 50, 50)) << "no tint anywhere";
    EXPECT_EQ(rgb_at(seen, 418, 324), rgb(capture::label_fill)) << "the label 18 right of and 24 below the pointer";
    EXPECT_EQ(rgb_at(seen, box.left - 1, box.top + 5), rgb_at(frozen(), box.left - 1, box.top + 5));
    bool ink = false;
    for (LONG x = box.left + 9; x < box.right - 9 && !ink; ++x) {
        for (LONG y = box.top; y < box.bottom && !ink; ++y) ink = rgb_at(seen, x, y) != rgb(capture::label_fill);
    }
    EXPECT_TRUE(ink) << "the label has text";

    // Near the bottom-right corner the label turns inward: left edge at the screen width minus the
    // label's width, and above the pointer.
    const POINT corner{screen_width() - 10, screen_height() - 20};
    SetCursorPos(corner.x, corner.y);
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, at(corner.x, corner.y));
    const RECT turned = capture::label_box(corner, screen_width(), screen_height(), native::dpi(overlay), false);
    EXPECT_EQ(turned.right, screen_width());
    EXPECT_EQ(turned.top, corner.y - 52);
    const image::Image near_edge = screen_where(
        [&](const image::Image& s) { return rgb_at(s, turned.right - 1, turned.top) == rgb(capture::label_fill); });
    ASSERT_TRUE(image::valid(near_edge) && near_edge.width > 0);
    EXPECT_EQ(rgb_at(near_edge, turned.left, turned.top), rgb(capture::label_fill));
    EXPECT_EQ(rgb_at(near_edge, turned.right - 1, turned.bottom - 1), rgb(capture::label_fill));
    EXPECT_NE(rgb_at(near_edge, turned.left - 1, turned.top + 10), rgb(capture::label_fill));
    EXPECT_NE(rgb_at(near_edge, turned.left + 10, turned.bottom), rgb(capture::label_fill));
    SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
    f.expect_nothing();
}

// Windows of another process, since the program never picks its own: "target alone" on its own,
// "target big" with "target cover" over its corner.
struct Helper {
    Helper() : process(L"target_windows.exe") {
        ready =
            process.started() && test_support::wait_for_window(L"KorvidaTargetHelper", L"target cover", 10s) != nullptr;
        test_support::pump(300ms);
    }
    test_support::Process process;
    bool ready = false;
};

// The event the next worker queues, taken out before the main window drains it.
std::optional<app::Event> next_event() {
    std::optional<app::Event> event;
    for (int i = 0; i < 300 && !event; ++i) {
        event = app::queue().take();
        if (!event) std::this_thread::sleep_for(20ms);
    }
    return event;
}

struct PickCase {
    const char* name;
    POINT click;
    RECT window;  // the picked window's rectangle; empty: none is picked
    bool through_worker;
};

// A fully visible window is cut from the frozen screen at once (the first event is the saved
// file); a covered one is grabbed on a worker (its first event is the grab). Under Wine a window
// of another process draws nothing for PrintWindow, so the worker falls back to the cut-out: the
// file still holds the frozen screen's pixels, never black. A click on no window captures nothing.
TEST(CaptureOverlay, WindowPickCutsVisibleWindowsAndGrabsCoveredOnesOnAWorker) {
    const Helper helper;
    ASSERT_TRUE(helper.ready);
    const PickCase cases[] = {
        {"fully visible", {950, 640}, {900, 600, 1020, 680}, false},
        {"covered at a corner", {620, 320}, {600, 300, 800, 450}, true},
        {"no window there", {1100, 900}, {}, false},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const HWND overlay = f.open(capture::Mode::window);
        ASSERT_NE(overlay, nullptr);
        SendMessageW(overlay, WM_MOUSEMOVE, 0, at(c.click.x, c.click.y));
        SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, at(c.click.x, c.click.y));
        SendMessageW(overlay, WM_LBUTTONUP, 0, at(c.click.x, c.click.y));
        EXPECT_EQ(Fixture::overlay(), nullptr);
        if (IsRectEmpty(&c.window)) {
            f.expect_nothing();
            continue;
        }
        std::optional<app::Event> first = next_event();
        ASSERT_TRUE(first) << "a worker reported";
        EXPECT_EQ(std::holds_alternative<app::Captured>(*first), c.through_worker);
        app::queue().send(std::move(*first));
        f.main.queue();
        f.expect_saved(frozen_part(c.window));
    }
}

}  // namespace
