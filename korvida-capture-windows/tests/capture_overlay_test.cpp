// The selection overlay driven like a person drives it, inside the test process: the real main
// window and overlay, real mouse and key messages, a known frozen screen from the services, and
// the capture checked where it lands (the PNG file in the capture folder) or where the user sees
// it (the screen, the main window).

#include "capture/begin.hpp"
#include "capture/loupe.hpp"
#include "capture/overlay.hpp"
#include "capture/overlay_geometry.hpp"
#include "capture/overlay_paint.hpp"
#include "capture/selection.hpp"
#include "desktop/geometry.hpp"
#include "desktop/pixels.hpp"
#include "files.hpp"
#include "image_window.hpp"
#include "message_boxes.hpp"
#include "mouse.hpp"
#include "native/dib.hpp"
#include "native/dpi.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "process.hpp"
#include "pump.hpp"
#include "raster/read.hpp"
#include "shell/busy.hpp"
#include "shell/controls.hpp"
#include "shell/queue.hpp"
#include "shell/services.hpp"
#include "staged_services.hpp"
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
using test_support::fixed_name;
using test_support::MainWindow;
using test_support::mouse_lparam;
using test_support::ScratchFolder;
using test_support::stage;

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

// The part of the frozen screen a grab of rect asks for.
test_support::Grabbed cut_from_frozen(const RECT& rect) {
    auto part = desktop::crop(frozen(), rect, screen_rect());
    if (!part) return std::unexpected(std::string("outside the frozen screen"));
    return std::move(*part);
}

// The main window with captures going into a scratch folder, from a known frozen screen.
struct Fixture {
    Fixture() : services(test_support::staged_services(scratch.path(), cut_from_frozen)) {}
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

void drag(HWND overlay, POINT from, POINT to) {
    SendMessageW(overlay, WM_MOUSEMOVE, 0, mouse_lparam(from));
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam(from));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, mouse_lparam(to));
    SendMessageW(overlay, WM_LBUTTONUP, 0, mouse_lparam(to));
}

image::Image frozen_part(const RECT& rect) { return *desktop::crop(frozen(), rect, screen_rect()); }

// Where the overlay paints what for its selection now.
capture::Scene scene_now(HWND overlay) {
    const native::WindowDc dc(overlay);
    const UINT dpi = native::dpi(overlay);
    return *capture::SEL.with([&](const std::optional<capture::Selection>& s) {
        const capture::Pane* pane = s ? capture::pane_of(*s, overlay) : nullptr;
        return pane ? std::optional<capture::Scene>(capture::scene(dc, *s, *pane, dpi)) : std::nullopt;
    });
}

void point_at(HWND overlay, POINT p, WPARAM buttons = 0) {
    SetCursorPos(p.x, p.y);
    SendMessageW(overlay, WM_MOUSEMOVE, buttons, mouse_lparam(p));
}

// What the overlay's paint draws now, painted into a bitmap of the overlay's size: exactly the
// pixels its WM_PAINT puts on the window, without waiting for Wine to copy them to the screen.
image::Image painted(HWND overlay) {
    const UINT dpi = native::dpi(overlay);
    const native::WindowDc screen(overlay);
    const native::MemoryDc memory(screen);
    const LONG width = screen_width(), height = screen_height();
    const BITMAPINFO header = native::top_down_dib(width, height);
    void* bits = nullptr;
    const native::GdiObject<HBITMAP> bitmap(CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return {};
    {
        const native::Selection selected(memory, bitmap);
        capture::SEL.with([&](const std::optional<capture::Selection>& s) {
            const capture::Pane* pane = s ? capture::pane_of(*s, overlay) : nullptr;
            if (pane) capture::paint_selection(memory, *s, *pane, dpi);
        });
        GdiFlush();
    }
    image::Image out = image::blank(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    const auto* from = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        out.pixels[i] = from[i + 2];
        out.pixels[i + 1] = from[i + 1];
        out.pixels[i + 2] = from[i];
        out.pixels[i + 3] = 255;
    }
    return out;
}

void expect_dpi_asked(HWND overlay) {
    if (const char* expected = std::getenv("KORVIDA_EXPECT_DPI")) {
        ASSERT_EQ(native::dpi(overlay), static_cast<UINT>(std::atoi(expected)));
    }
}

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
        {"onto the last column and row", {w - 220, h - 180}, {w - 1, h - 1}, {w - 220, h - 180, w, h}},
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
    SendMessageW(overlay, WM_MOUSEMOVE, 0, mouse_lparam({50, 50}));
    SendMessageW(overlay, WM_LBUTTONUP, 0, mouse_lparam({300, 300}));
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
        SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam({10, 10}));
        SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, mouse_lparam({200, 200}));
        EXPECT_EQ(GetCapture(), overlay) << "a drag holds the mouse";
        SendMessageW(overlay, c.message, c.wparam, 0);
        EXPECT_FALSE(IsWindow(overlay));
        EXPECT_EQ(GetCapture(), nullptr) << "the mouse is let go";
        SendMessageW(overlay, WM_LBUTTONUP, 0, mouse_lparam({200, 200}));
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
    SendMessageW(overlay, WM_MOUSEMOVE, 0, mouse_lparam({200, 150}));
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam({200, 150}));
    SetCursorPos(400, 300);
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, mouse_lparam({400, 300}));
    const RECT box = scene_now(overlay).label_box;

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
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, mouse_lparam(corner));
    const RECT turned = scene_now(overlay).label_box;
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

// The pixels of the loupe's enlargement that differ from the frozen screen enlarged here, cell by
// cell, leaving out the outlined middle cell's edge and the cross; "" when none do.
std::string enlargement_differs(const image::Image& seen, const RECT& loupe, POINT cursor, LONG cell) {
    const LONG half = capture::loupe::span / 2;
    const LONG first = half * cell, last = first + cell - 1, middle = first + cell / 2;
    // Asked once: every question about the screen's size is a round trip to the Wine server.
    const LONG width = screen_width(), height = screen_height();
    int wrong = 0;
    std::string example;
    for (LONG gy = 0; gy < cell * capture::loupe::span; ++gy) {
        for (LONG gx = 0; gx < cell * capture::loupe::span; ++gx) {
            const bool in_middle_cell = gx >= first && gx <= last && gy >= first && gy <= last;
            const bool on_edge = in_middle_cell && (gx == first || gx == last || gy == first || gy == last);
            const bool on_cross = !in_middle_cell && (gx == middle || gy == middle);
            if (on_edge || on_cross) continue;
            const LONG x = cursor.x - half + gx / cell, y = cursor.y - half + gy / cell;
            const bool inside = x >= 0 && y >= 0 && x < width && y < height;
            const auto expected = inside ? rgb_at(frozen(), x, y) : rgb(capture::loupe::outside_colour);
            if (rgb_at(seen, loupe.left + 1 + gx, loupe.top + 1 + gy) == expected) continue;
            if (wrong++ == 0) example = "first at " + std::to_string(gx) + "," + std::to_string(gy);
        }
    }
    return wrong ? std::to_string(wrong) + " pixels differ, " + example : "";
}

// The loupe beside the pointer shows the frozen screen around it enlarged cell by cell, without
// smoothing and with nothing of itself in it, near every edge and corner too (beyond the edge its
// dark fill); the middle cell is outlined in black or white against its pixel, the cross runs
// through it, the two text lines are drawn, and neither the label nor the pointer's pixel is
// covered. Read from the overlay's own paint (that the paint reaches the screen is shown above);
// the same test runs at 144 DPI.
TEST(CaptureOverlay, LoupeShowsTheFrozenScreenEnlargedAroundThePointer) {
    Fixture f;
    const HWND overlay = f.open(capture::Mode::area);
    ASSERT_NE(overlay, nullptr);
    expect_dpi_asked(overlay);
    const LONG w = screen_width(), h = screen_height();
    struct Case {
        const char* name;
        POINT pointer;
    };
    const Case cases[] = {
        {"the middle", {w / 2, h / 2}},   {"near the left edge", {3, h / 2}},  {"near the right edge", {w - 4, h / 2}},
        {"near the top", {w / 3, 2}},     {"near the bottom", {w / 3, h - 3}}, {"top-left corner", {0, 0}},
        {"top-right corner", {w - 1, 1}}, {"bottom-left corner", {2, h - 1}},  {"bottom-right corner", {w - 1, h - 1}},
    };
    const LONG cell = capture::loupe::metrics(native::dpi(overlay)).cell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        point_at(overlay, c.pointer);
        const capture::Scene shown = scene_now(overlay);
        ASSERT_TRUE(shown.loupe) << "a loupe fits at this pointer";
        const RECT loupe = *shown.loupe;
        RECT meet{};
        EXPECT_FALSE(IntersectRect(&meet, &loupe, &shown.label_box)) << "the loupe leaves the label free";
        EXPECT_FALSE(PtInRect(&loupe, c.pointer)) << "the loupe leaves the pointer's pixel free";
        const LONG half = capture::loupe::span / 2;
        const LONG first = half * cell, middle = first + cell / 2;
        const image::Image seen = painted(overlay);
        ASSERT_TRUE(image::valid(seen) && seen.width > 0);
        EXPECT_EQ(enlargement_differs(seen, loupe, c.pointer, cell), "");
        const auto pointed = rgb_at(frozen(), c.pointer.x, c.pointer.y);
        const bool light = 299 * pointed[0] + 587 * pointed[1] + 114 * pointed[2] >= 128000;
        const std::array<std::uint8_t, 3> edge =
            light ? std::array<std::uint8_t, 3>{0, 0, 0} : std::array<std::uint8_t, 3>{255, 255, 255};
        EXPECT_EQ(rgb_at(seen, loupe.left + 1 + first, loupe.top + 1 + first + 1), edge) << "the middle cell outlined";
        EXPECT_EQ(rgb_at(seen, loupe.left + 1 + first + 1, loupe.top + 1 + first + 1), pointed)
            << "inside the outline: the pointer's pixel";
        EXPECT_EQ(rgb_at(seen, loupe.left + 1, loupe.top + 1 + middle), rgb(capture::loupe::cross_colour))
            << "the cross";
        EXPECT_EQ(rgb_at(seen, loupe.left + 1 + middle, loupe.top + 1), rgb(capture::loupe::cross_colour));
        EXPECT_EQ(rgb_at(seen, shown.label_box.right - 1, shown.label_box.bottom - 1), rgb(capture::label_fill))
            << "the label is whole";
        bool ink = false;
        for (LONG y = loupe.top + 1 + capture::loupe::span * cell; y < loupe.bottom - 1 && !ink; ++y) {
            for (LONG x = loupe.left + 1; x < loupe.right - 1 && !ink; ++x)
                ink = rgb_at(seen, x, y) != rgb(capture::label_fill);
        }
        EXPECT_TRUE(ink) << "the position and colour are written under the enlargement";
    }
    SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
    f.expect_nothing();
}

// The label's box holds its whole text in every mode, with the largest size it can show, so
// nothing ends in an ellipsis; it is never narrower than the least width. The same test runs at
// 144 DPI, where the fixed widths were too narrow for area and window labels.
TEST(CaptureOverlay, LabelHoldsItsWholeText) {
    Helper helper;
    ASSERT_TRUE(helper.ready);
    const capture::Mode modes[] = {capture::Mode::area, capture::Mode::window, capture::Mode::scrolling};
    for (const capture::Mode mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        Fixture f;
        const HWND overlay = f.open(mode);
        ASSERT_NE(overlay, nullptr);
        expect_dpi_asked(overlay);
        const UINT dpi = native::dpi(overlay);
        if (mode == capture::Mode::window) {
            point_at(overlay, {620, 320});
        } else {
            point_at(overlay, {screen_width() - 1, screen_height() - 1});
            SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam({screen_width() - 1, screen_height() - 1}));
            point_at(overlay, {0, 0}, MK_LBUTTON);
        }
        const capture::Scene shown = scene_now(overlay);
        EXPECT_NE(shown.label.find("Esc"), std::string::npos);
        if (mode != capture::Mode::window) {
            const std::string size = std::to_string(screen_width()) + " \u00D7 " + std::to_string(screen_height());
            EXPECT_NE(shown.label.find(size), std::string::npos) << shown.label;
        }
        const native::WindowDc dc(overlay);
        const HFONT font = capture::SEL.with(
            [&](const std::optional<capture::Selection>& s) { return HFONT(capture::pane_of(*s, overlay)->font); });
        const std::wstring wide = native::w(shown.label);
        SIZE extent{};
        {
            const native::Selection selected(dc, font);
            ASSERT_TRUE(GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent));
        }
        const LONG inner = shown.label_box.right - shown.label_box.left - 2 * capture::label_inset;
        EXPECT_GE(inner, extent.cx) << "the text fits: " << shown.label;
        const LONG least = native::scale_at(mode == capture::Mode::scrolling ? 490 : 370, dpi);
        EXPECT_GE(shown.label_box.right - shown.label_box.left, least);
        SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
        f.expect_nothing();
    }
}

// Holds Shift down for this thread's key state while it lives.
struct ShiftHeld {
    ShiftHeld() { set(0x80); }
    ~ShiftHeld() { set(0); }
    static void set(BYTE state) {
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = state;
        SetKeyboardState(keys);
    }
};

void press_key(HWND overlay, WPARAM key, int times = 1) {
    for (int i = 0; i < times; ++i) SendMessageW(overlay, WM_KEYDOWN, key, 0);
}

POINT pointer_now() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// Arrow keys move the real pointer a pixel (ten with Shift) before a drag, to place its start,
// and during it, to place its end; Enter then finishes the drag where the pointer is.
TEST(CaptureOverlay, ArrowKeysPlaceADragAndEnterFinishesIt) {
    Fixture f;
    const HWND overlay = f.open(capture::Mode::area);
    ASSERT_NE(overlay, nullptr);
    point_at(overlay, {100, 100});
    press_key(overlay, VK_RIGHT, 3);
    press_key(overlay, VK_DOWN, 2);
    EXPECT_EQ(pointer_now().x, 103);
    EXPECT_EQ(pointer_now().y, 102);
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam({103, 102}));
    {
        const ShiftHeld shift;
        press_key(overlay, VK_RIGHT, 5);
        press_key(overlay, VK_DOWN, 4);
    }
    press_key(overlay, VK_LEFT);
    press_key(overlay, VK_UP, 2);
    EXPECT_EQ(pointer_now().x, 152);
    EXPECT_EQ(pointer_now().y, 140);
    press_key(overlay, VK_RETURN);
    EXPECT_FALSE(IsWindow(overlay)) << "Enter ended the drag";
    f.expect_saved(frozen_part({103, 102, 152, 140}));
}

// Enter without a drag does nothing; R does nothing outside area mode.
TEST(CaptureOverlay, EnterWithoutADragAndROutsideAreaModeDoNothing) {
    for (const capture::Mode mode : {capture::Mode::window, capture::Mode::scrolling}) {
        Fixture f;
        const HWND overlay = f.open(mode);
        ASSERT_NE(overlay, nullptr);
        point_at(overlay, {300, 300});
        press_key(overlay, VK_RETURN);
        press_key(overlay, 'R');
        EXPECT_EQ(Fixture::overlay(), overlay) << "the overlay stays open";
        SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
        f.expect_nothing();
    }
}

// R in area mode takes the last area capture's rectangle again from the new frozen screen.
TEST(CaptureOverlay, RTakesTheLastAreaAgain) {
    {
        Fixture f;
        drag(f.open(capture::Mode::area), {40, 50}, {140, 90});
        f.expect_saved(frozen_part({40, 50, 140, 90}));
    }
    Fixture f;
    const HWND overlay = f.open(capture::Mode::area);
    ASSERT_NE(overlay, nullptr);
    point_at(overlay, {700, 600});
    press_key(overlay, 'R');
    EXPECT_FALSE(IsWindow(overlay)) << "R ended the selection";
    f.expect_saved(frozen_part({40, 50, 140, 90}));
}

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
        SendMessageW(overlay, WM_MOUSEMOVE, 0, mouse_lparam(c.click));
        SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam(c.click));
        SendMessageW(overlay, WM_LBUTTONUP, 0, mouse_lparam(c.click));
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
