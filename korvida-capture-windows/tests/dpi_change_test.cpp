// Moving a window to a monitor of another DPI, as Windows tells it with WM_DPICHANGED: the main
// window and an editor take the suggested rectangle, every control gets a font of the new size
// and its place at the new DPI, and the fonts of the old DPI are deleted. Wine has one DPI for all
// monitors, so the message is sent here as Windows would send it.

#include "app/layout.hpp"
#include "editor/layout.hpp"
#include "editor_window.hpp"
#include "gdi_objects.hpp"
#include "image_window.hpp"
#include "native/dpi.hpp"
#include "native/window.hpp"
#include "rects.hpp"
#include "shell/controls.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using test_support::MainWindow;

struct Move {
    UINT dpi;
    RECT suggested;
};

// To 150 % and back to 100 %, the suggested rectangles keeping the window's apparent size.
constexpr Move main_moves[] = {{144, {200, 150, 995, 900}}, {96, {100, 100, 630, 600}}};
constexpr Move editor_moves[] = {{144, {50, 40, 1016, 730}}, {96, {30, 30, 674, 490}}};
constexpr int rounds = 20;

void move(HWND window, const Move& m) {
    RECT suggested = m.suggested;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(m.dpi, m.dpi), reinterpret_cast<LPARAM>(&suggested));
}

LONG font_height(HWND control) {
    LOGFONTW logical{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof logical, &logical);
    return logical.lfHeight;
}

RECT client_place(HWND parent, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool is_combo_box(const native::Place& p) {
    return p.id == editor::control::tool_box || p.id == editor::control::colour_box ||
           p.id == editor::control::size_box;
}

// Each control of the layout sits where the table puts it at dpi and draws with a font of size
// units at dpi; a drop-down box reports only its closed height, which its font decides.
void expect_laid_out(HWND window, UINT dpi, std::span<const native::Place> places, int size_of_title) {
    EXPECT_EQ(native::dpi(window), dpi);
    for (const native::Place& p : places) {
        SCOPED_TRACE("control " + std::to_string(p.id) + " at " + std::to_string(dpi) + " DPI");
        const HWND control = GetDlgItem(window, p.id);
        const RECT r = client_place(window, control);
        EXPECT_EQ(r.left, native::scale_at(p.x, dpi));
        EXPECT_EQ(r.top, native::scale_at(p.y, dpi));
        EXPECT_EQ(r.right - r.left, native::scale_at(std::max(p.width, 1), dpi));
        if (!is_combo_box(p)) {
            EXPECT_EQ(r.bottom - r.top, native::scale_at(std::max(p.height, 1), dpi));
        }
        const int size = p.id == app::control::title ? size_of_title : 14;
        EXPECT_EQ(font_height(control), -native::scale_at(size, dpi));
    }
}

std::size_t gdi_objects_now() {
    const auto count = test_support::gdi_objects(GetCurrentProcess());
    EXPECT_TRUE(count.has_value()) << "this process's GDI objects cannot be counted";
    return count.value_or(0);
}

TEST(DpiChange, TheMainWindowRemakesItsFontsAndLayoutAndLeaksNothing) {
    MainWindow main;
    const std::size_t before = gdi_objects_now();
    for (int round = 0; round < rounds; ++round) {
        for (const Move& m : main_moves) {
            move(main.hwnd(), m);
            if (round > 0 && round < rounds - 1) continue;
            RECT now{};
            GetWindowRect(main.hwnd(), &now);
            EXPECT_TRUE(test_support::same(now, m.suggested)) << test_support::show(now);
            const RECT client = native::client(main.hwnd());
            expect_laid_out(main.hwnd(), m.dpi, app::layout(client.right, client.bottom, m.dpi), 26);
        }
    }
    EXPECT_EQ(gdi_objects_now(), before) << "after " << rounds << " moves there and back";
}

TEST(DpiChange, AnEditorRemakesItsToolbarFontAndLayoutAndLeaksNothing) {
    const test_support::EditorWindow editor(test_support::solid(200, 100, 200, 200, 200));
    const std::size_t before = gdi_objects_now();
    for (int round = 0; round < rounds; ++round) {
        for (const Move& m : editor_moves) {
            move(editor.hwnd(), m);
            if (round > 0 && round < rounds - 1) continue;
            RECT now{};
            GetWindowRect(editor.hwnd(), &now);
            EXPECT_TRUE(test_support::same(now, m.suggested)) << test_support::show(now);
            const RECT client = native::client(editor.hwnd());
            // The hint line is shown and the label box hidden for the Arrow tool; both are placed.
            expect_laid_out(editor.hwnd(), m.dpi, editor::toolbar(client.right, m.dpi), 14);
        }
    }
    EXPECT_EQ(gdi_objects_now(), before) << "after " << rounds << " moves there and back";
}

// A pinned window has no toolbar: it only takes the rectangle.
TEST(DpiChange, APinnedWindowTakesTheSuggestedRectangle) {
    const test_support::EditorWindow pinned(test_support::solid(200, 100, 200, 200, 200), true);
    move(pinned.hwnd(), editor_moves[0]);
    RECT now{};
    GetWindowRect(pinned.hwnd(), &now);
    EXPECT_TRUE(test_support::same(now, editor_moves[0].suggested)) << test_support::show(now);
}

}  // namespace
