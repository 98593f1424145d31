#include "editor/layout.hpp"
#include "editor/view.hpp"

#include "rects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace control = editor::control;
using native::Place;
using test_support::same;
using test_support::show;

TEST(EditorToolbar, FixedButtonsAndAFullWidthLine) {
    // The size box sits after the colour box and moves the buttons along.
    const std::array<Place, 11> expected{{
        {control::tool_box, 10, 8, 112, 280},
        {control::colour_box, 127, 8, 82, 280},
        {control::size_box, 214, 8, 80, 280},
        {control::undo, 299, 8, 67, 29},
        {control::redo, 371, 8, 67, 29},
        {control::copy, 443, 8, 58, 29},
        {control::pin, 506, 8, 54, 29},
        {control::save_as, 565, 8, 94, 29},
        {control::label_box, 10, 47, 802, 28},
        {control::hint, 10, 47, 802, 28},
        {control::zoom_level, 818, 47, 56, 28},
    }};
    EXPECT_EQ(editor::toolbar(884, 96), expected);

    struct Case {
        const char* name;
        int client_width;
        UINT dpi;
        int line;
    };
    const Case cases[] = {
        {"144 dpi measures the client in units", 1326, 144, 802},
        {"120 dpi truncates", 1105, 120, 802},
        {"below 96 dpi counts as 96", 884, 72, 802},
        {"one unit left over stays", 84, 96, 2},
        {"a line narrower than 2 units becomes 1", 83, 96, 1},
        {"a client narrower than the margins gives 1", 5, 96, 1},
    };
    for (const Case& c : cases) {
        const auto places = editor::toolbar(c.client_width, c.dpi);
        EXPECT_EQ(places[8].width, c.line) << c.name << " (label box)";
        EXPECT_EQ(places[9].width, c.line) << c.name << " (hint line)";
    }
}

TEST(EditorFit, ScaledCentredAndNeverEmpty) {
    struct Case {
        const char* name;
        int client_width, client_height;
        UINT dpi;
        std::uint32_t image_width, image_height;
        bool pinned;
        RECT expected;
    };
    // At 96 dpi the image area starts at 98 and leaves 10 free at the sides and bottom. For 1920 x
    // 1080 the height limits: 484 / 1080 * 1920 rounds to 860, and (884 - 860) / 2 gives left 12.
    const Case cases[] = {
        {"full hd capture below the toolbar", 884, 592, 96, 1920, 1080, false, {12, 98, 872, 582}},
        {"height limits, centred across the whole width", 884, 592, 96, 1000, 2000, false, {321, 98, 563, 582}},
        {"a small image is enlarged", 884, 592, 96, 10, 10, false, {200, 98, 684, 582}},
        {"144 dpi margin and toolbar", 1326, 888, 144, 1920, 1080, false, {17, 147, 1308, 873}},
        {"pinned: no margin, no toolbar", 200, 100, 96, 200, 100, true, {0, 0, 200, 100}},
        {"halves round away from zero", 10, 10, 96, 4, 1, true, {0, 3, 10, 6}},
        {"a client smaller than the margins still shows a pixel", 5, 5, 96, 100, 50, false, {2, 98, 3, 99}},
        {"an empty image gets one pixel", 884, 592, 96, 0, 0, false, {441, 339, 442, 340}},
    };
    for (const Case& c : cases) {
        const RECT r = editor::fit(c.client_width, c.client_height, c.dpi, c.image_width, c.image_height, c.pinned);
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << show(r);
    }
}

TEST(EditorWindowRect, SizedForItsKindAndCentredOnTheMonitor) {
    struct Case {
        const char* name;
        RECT monitor;
        UINT dpi;
        bool pinned;
        std::uint32_t image_width, image_height;
        RECT expected;
    };
    const Case cases[] = {
        {"normal at 96 dpi", {0, 0, 1920, 1080}, 96, false, 10, 10, {510, 200, 1410, 880}},
        {"normal at 144 dpi, no rounding term", {0, 0, 1920, 1080}, 144, false, 10, 10, {285, 30, 1635, 1050}},
        {"pinned large image shrinks to fit the monitor",
         {0, 0, 1920, 1080},
         96,
         true,
         2000,
         1500,
         {240, 0, 1680, 1080}},
        {"pinned small image at 100 %, nothing around it", {0, 0, 1920, 1080}, 96, true, 50, 40, {935, 520, 985, 560}},
        {"pinned at 144 dpi is still 100 % of the pixels",
         {0, 0, 1920, 1080},
         144,
         true,
         300,
         200,
         {810, 440, 1110, 640}},
        {"a narrow, low monitor limits both sides", {-800, 100, 0, 600}, 96, false, 10, 10, {-800, 100, 0, 600}},
        {"an odd leftover halves toward zero", {-801, 0, 0, 1081}, 96, true, 2000, 1500, {-801, 240, 0, 841}},
        {"below 96 dpi counts as 96", {0, 0, 1920, 1080}, 72, false, 10, 10, {510, 200, 1410, 880}},
    };
    for (const Case& c : cases) {
        const RECT r = editor::window_rect(c.monitor, c.dpi, c.pinned, c.image_width, c.image_height);
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << show(r);
    }
}

TEST(EditorCascade, OffsetFromTheLastAndWrappingWithinTheMonitor) {
    struct Case {
        const char* name;
        RECT last;
        RECT expected;
    };
    const RECT monitor{0, 0, 1920, 1080};
    const RECT placed{510, 200, 1410, 880};
    const Case cases[] = {
        {"below and right of the last", {510, 200, 1410, 880}, {533, 223, 1433, 903}},
        {"the last moved by the user", {100, 50, 1000, 730}, {123, 73, 1023, 753}},
        {"past the bottom: back to the top", {600, 390, 1500, 1070}, {623, 0, 1523, 680}},
        {"past the right: back to the left", {1010, 100, 1910, 780}, {0, 123, 900, 803}},
        {"past both: the top-left corner", {1010, 390, 1910, 1070}, {0, 0, 900, 680}},
    };
    for (const Case& c : cases) {
        const RECT r = editor::cascade(placed, c.last, monitor, 23);
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << show(r);
    }
}

// A 200 x 100 image shown at (10, 98), 600 x 300: three client pixels per image pixel.
// A pin zooms around the pointer: the image point under it stays under it.
TEST(PinGeometry, ZoomKeepsThePointUnderThePointerAndStaysWithinLimits) {
    const struct {
        const char* name;
        RECT window;
        POINT pointer;
        double zoom;
        RECT expected;
    } cases[] = {
        {"zoom in around the centre", {100, 100, 300, 200}, {200, 150}, 2, {0, 50, 400, 250}},
        {"zoom in around the top-left corner", {100, 100, 300, 200}, {100, 100}, 1.25, {100, 100, 350, 225}},
        {"zoom out around a point a quarter in", {100, 100, 300, 200}, {150, 125}, 0.5, {125, 112, 225, 162}},
        {"never below a pixel", {0, 0, 200, 100}, {0, 0}, 0.001, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const RECT r = editor::zoomed(c.window, c.pointer, 200, 100, c.zoom);
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << show(r);
    }
    EXPECT_DOUBLE_EQ(editor::next_zoom(1, 1), 1.25);
    EXPECT_DOUBLE_EQ(editor::next_zoom(1, -2), 0.64);
    EXPECT_DOUBLE_EQ(editor::next_zoom(7, 3), 8);
    EXPECT_DOUBLE_EQ(editor::next_zoom(0.12, -1), 0.1);
    EXPECT_DOUBLE_EQ(editor::pin_zoom(4000, 1000, {0, 0, 1920, 1080}), 0.48);
    EXPECT_DOUBLE_EQ(editor::pin_zoom(640, 480, {0, 0, 1920, 1080}), 1);
}

TEST(PinGeometry, OpacityMovesInTensBetweenTwentyAndAHundred) {
    const struct {
        int from, notches, to;
    } cases[] = {{100, -1, 90}, {100, 1, 100}, {30, -1, 20}, {20, -5, 20}, {20, 3, 50}};
    for (const auto& c : cases) EXPECT_EQ(editor::next_opacity(c.from, c.notches), c.to) << c.from << " " << c.notches;
}

TEST(EditorView, ConvertsBetweenClientAndImagePixels) {
    const RECT shown{10, 98, 610, 398};
    struct Case {
        const char* name;
        POINT client;
        document::Point image;
    };
    const Case cases[] = {
        {"the top-left corner", {10, 98}, {0, 0}},
        {"a third of a pixel", {11, 98}, {1.0f / 3.0f, 0}},
        {"inside", {100, 158}, {30, 20}},
        {"left of and above the image pull to its edge", {-40, 2}, {0, 0}},
        {"right of and below the image pull to its size", {2000, 2000}, {200, 100}},
    };
    for (const Case& c : cases) {
        const document::Point p = editor::to_image(c.client, shown, 200, 100);
        EXPECT_FLOAT_EQ(p.x, c.image.x) << c.name;
        EXPECT_FLOAT_EQ(p.y, c.image.y) << c.name;
    }
    const POINT back = editor::to_client({30.9f, 20}, shown, 200, 100);
    EXPECT_EQ(back.x, 102) << "92.7 truncates to 92";
    EXPECT_EQ(back.y, 158);
    const POINT huge = editor::to_client({1e30f, std::nanf("")}, shown, 200, 100);
    EXPECT_EQ(huge.x, std::numeric_limits<int>::max()) << "saturated";
    EXPECT_EQ(huge.y, 98) << "not-a-number counts as 0";
    const editor::Frame frame{shown, RECT{0, 88, 620, 408}};
    EXPECT_TRUE(editor::inside(frame, POINT{609, 397}));
    EXPECT_FALSE(editor::inside(frame, POINT{610, 200})) << "the right edge is outside";
    EXPECT_FALSE(editor::inside(frame, POINT{300, 97}));
}

}  // namespace
