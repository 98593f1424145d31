/*
 * Pins down the overlay's arithmetic, which takes plain points, sizes and rectangles and needs no
 * window. The cases cover the label's box and text, the dragged area, arrow-key movement of the
 * pointer and the choice of a monitor for a point. Rectangles are half-open throughout: right and
 * bottom lie one past the last pixel, and many of the edge cases follow from that.
 */
#include "capture/overlay_geometry.hpp"

#include "rects.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using test_support::same;
using test_support::show;

TEST(CaptureLabelBox, PlacementNearThePointerAndWidthFromTheText) {
    struct Case {
        const char* name;
        POINT cursor;
        int width, height;
        UINT dpi;
        bool scrolling;
        LONG text_width;
        RECT expected;
    };
    // The least width is 370 at 96 dpi, or 490 while scrolling, and the height 30; these scale
    // with the DPI, but the offsets of 18 and 24 do not. A longer text sets the width with 18
    // pixels of insets, also unscaled: 538 + 18 = 556 just beats the 555 of 144 dpi. The box is
    // then pushed inside the overlay: at 1900, 1900 + 18 + 370 passes 1920, so left becomes 1920 -
    // 370 = 1550. Above the pointer, the top is 52 higher: 340 - 52 = 288, or 0 where that would
    // be negative.
    const Case cases[] = {
        {"below and right of the pointer", {100, 100}, 1920, 1080, 96, false, 200, {118, 124, 488, 154}},
        {"wider while choosing a scrolling area", {100, 100}, 1920, 1080, 96, true, 200, {118, 124, 608, 154}},
        {"scaled at 144 dpi, offsets not scaled", {100, 100}, 1920, 1080, 144, false, 200, {118, 124, 673, 169}},
        {"never past the right edge", {1900, 100}, 1920, 1080, 96, false, 200, {1550, 124, 1920, 154}},
        {"above the pointer within 64 pixels of the bottom",
         {500, 340},
         800,
         400,
         96,
         false,
         200,
         {430, 288, 800, 318}},
        {"still below at 65 pixels from the bottom", {300, 335}, 800, 400, 96, false, 200, {318, 359, 688, 389}},
        {"above, but never above the top", {10, 10}, 1920, 50, 96, false, 200, {28, 0, 398, 30}},
        {"no wider than the overlay", {100, 100}, 300, 1080, 96, false, 200, {0, 124, 300, 154}},
        {"not left of 0 for a pointer left of the overlay",
         {-100, 100},
         1920,
         1080,
         96,
         false,
         200,
         {0, 124, 370, 154}},
        {"as wide as a longer text and its insets", {100, 100}, 1920, 1080, 96, true, 520, {118, 124, 656, 154}},
        {"a text just inside the least width keeps it", {100, 100}, 1920, 1080, 96, false, 352, {118, 124, 488, 154}},
        {"a text one pixel wider widens it", {100, 100}, 1920, 1080, 144, false, 538, {118, 124, 674, 169}},
        {"a wide text near the right edge stays inside",
         {1900, 100},
         1920,
         1080,
         96,
         false,
         600,
         {1302, 124, 1920, 154}},
        {"a text wider than the overlay is cut to it", {100, 100}, 800, 400, 96, false, 2000, {0, 124, 800, 154}},
    };
    for (const Case& c : cases) {
        const RECT box = capture::label_box(c.cursor, c.width, c.height, c.dpi, c.scrolling, c.text_width);
        EXPECT_TRUE(same(box, c.expected)) << c.name << ": " << show(box);
    }
}

// The pointer cannot go beyond the last pixel, so a half-open rectangle ending there would always
// miss that column or row. A larger coordinate of 1919 therefore becomes 1920, and 1079 becomes
// 1080, each axis on its own and whichever end of the drag it came from. At 1918 nothing is added,
// and a click without movement stays empty.
TEST(CaptureDragRect, EitherDirectionUnclippedTakingInTheLastColumnAndRow) {
    struct Case {
        const char* name;
        POINT anchor, cursor;
        RECT expected;
    };
    // On a 1920 x 1080 overlay, whose last column is 1919 and last row 1079.
    const Case cases[] = {
        {"down and right", {10, 20}, {110, 220}, {10, 20, 110, 220}},
        {"up and left", {110, 220}, {10, 20}, {10, 20, 110, 220}},
        {"mixed", {10, 40}, {5, 20}, {5, 20, 10, 40}},
        {"a click is empty", {7, 7}, {7, 7}, {7, 7, 7, 7}},
        {"past the overlay's edge is kept", {-30, 5}, {50, -10}, {-30, -10, 50, 5}},
        {"into the bottom-right corner takes both in", {1700, 900}, {1919, 1079}, {1700, 900, 1920, 1080}},
        {"one short of the last column stays exclusive", {1700, 900}, {1918, 1078}, {1700, 900, 1918, 1078}},
        {"from the last column leftwards takes it in", {1919, 500}, {1800, 400}, {1800, 400, 1920, 500}},
        {"onto the last row only", {10, 1000}, {300, 1079}, {10, 1000, 300, 1080}},
        {"the first column and row are in already", {100, 100}, {0, 0}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        const RECT r = capture::drag_rect(c.anchor, c.cursor, SIZE{1920, 1080});
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << show(r);
    }
}

// The step is 1, or 10 with Shift, and the result is held between left and right - 1, and likewise
// between top and bottom - 1. From 1915 a step of ten would reach 1925 and stops at 1919; from
// -1275 it would reach -1285 and stops at -1280.
TEST(CaptureNudge, ArrowKeysMoveOneOrTenPixelsKeptOnTheScreen) {
    struct Case {
        const char* name;
        POINT from;
        WPARAM key;
        bool shift;
        POINT expected;
    };
    // A virtual screen with a monitor left of the primary: x from -1280, y from 0, 1920 x 1080 on.
    const RECT screen{-1280, 0, 1920, 1080};
    const Case cases[] = {
        {"left", {100, 100}, VK_LEFT, false, {99, 100}},
        {"right", {100, 100}, VK_RIGHT, false, {101, 100}},
        {"up", {100, 100}, VK_UP, false, {100, 99}},
        {"down", {100, 100}, VK_DOWN, false, {100, 101}},
        {"ten with shift", {100, 100}, VK_RIGHT, true, {110, 100}},
        {"onto the left monitor", {0, 100}, VK_LEFT, true, {-10, 100}},
        {"stops at the last column", {1915, 100}, VK_RIGHT, true, {1919, 100}},
        {"stops at the last row", {100, 1079}, VK_DOWN, false, {100, 1079}},
        {"stops at the top", {100, 3}, VK_UP, true, {100, 0}},
        {"stops at the virtual screen's left", {-1275, 5}, VK_LEFT, true, {-1280, 5}},
        {"other keys leave it", {100, 100}, VK_HOME, false, {100, 100}},
    };
    for (const Case& c : cases) {
        const POINT p = capture::nudged(c.from, c.key, c.shift, screen);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

// The size is right - left by bottom - top, here 650 - 10 = 640 and 500 - 20 = 480. Having no
// rectangle leaves the size out, whereas an empty rectangle still shows 0 by 0.
TEST(CaptureLabelText, PromptSizeAndEscape) {
    EXPECT_EQ(capture::label_text("Drag to select an area", RECT{10, 20, 650, 500}),
              "Drag to select an area  640 \u00D7 480   \u00B7   Esc");
    EXPECT_EQ(capture::label_text("Click a window", std::nullopt), "Click a window   \u00B7   Esc");
    EXPECT_EQ(capture::label_text("", RECT{5, 5, 5, 5}), "  0 \u00D7 0   \u00B7   Esc");
}

// The label's monitor: the one under the pointer, else the nearest (the pointer can rest between
// monitors under X, and a drag held by one monitor's window reports points anywhere).
TEST(CaptureNearestRect, TheMonitorUnderThePointerElseTheNearest) {
    // The three-monitor layout of the end-to-end tests: the primary, one above, one to its left.
    const RECT monitors[] = {{0, 0, 1920, 1080}, {0, -600, 1280, 0}, {-800, 0, 0, 600}};
    struct Case {
        const char* name;
        POINT point;
        std::optional<std::size_t> expected;
    };
    // Shared edges go to the monitor that starts there: y = 0 is past the upper monitor's last row
    // and is the primary's first. In the gaps the distance decides: 1400, -500 is about 120 pixels
    // from the upper monitor but 500 from the primary. The point -1, -1 is one pixel from both
    // side monitors and off the primary on both axes, so the primary is farther although it is
    // listed first, and the tie goes to index 1.
    const Case cases[] = {
        {"inside the primary", {100, 100}, 0},
        {"on the upper monitor's top-left pixel", {0, -600}, 1},
        {"the upper monitor's bottom edge belongs to the primary", {100, 0}, 0},
        {"the primary's left edge, not the left monitor's right edge", {0, 300}, 0},
        {"left of the primary, at negative coordinates", {-1, 300}, 2},
        {"the gap right of the upper monitor, nearer it", {1400, -500}, 1},
        {"the gap below the left monitor, nearer it than the primary", {-400, 700}, 2},
        {"the gap's corner as near to both: the first listed", {-1, -1}, 1},
        {"far below everything", {900, 5000}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capture::nearest_rect(monitors, c.point), c.expected) << c.name;
    }
    // With an empty list there is no index to return, so callers must handle a missing result.
    EXPECT_EQ(capture::nearest_rect({}, POINT{0, 0}), std::nullopt) << "no monitors";
}

}  // namespace
