/*
 * Checks the pure arithmetic behind the selection overlay: where the label box goes, which
 * rectangle a drag spans and what the label says. No window is opened, so inputs and expected
 * values are plain numbers. The two table-driven tests use EXPECT rather than ASSERT, so one wrong
 * row is reported with its name and actual rectangle while the remaining rows still run.
 */
#include "capture/overlay_geometry.hpp"

#include "rects.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::same;
using test_support::show;

TEST(CaptureLabelBox, PlacementNearThePointer) {
    struct Case {
        const char* name;
        POINT cursor;
        int width, height;
        UINT dpi;
        bool scrolling;
        RECT expected;
    };
    // At 96 dpi the box is 370 by 30, or 490 wide when scrolling; 144 dpi multiplies both sizes by
    // 1.5, giving 555 by 45. The usual corner is the pointer plus (18, 24). At x 1900 that would
    // be 1918, so left is pulled back to 1920 - 370 = 1550. Near the bottom the top becomes y -
    // 52, so 340 gives 288, while 10 would give -42 and is held at 0.
    const Case cases[] = {
        {"below and right of the pointer", {100, 100}, 1920, 1080, 96, false, {118, 124, 488, 154}},
        {"wider while choosing a scrolling area", {100, 100}, 1920, 1080, 96, true, {118, 124, 608, 154}},
        {"scaled at 144 dpi, offsets not scaled", {100, 100}, 1920, 1080, 144, false, {118, 124, 673, 169}},
        {"never past the right edge", {1900, 100}, 1920, 1080, 96, false, {1550, 124, 1920, 154}},
        {"above the pointer within 64 pixels of the bottom", {500, 340}, 800, 400, 96, false, {430, 288, 800, 318}},
        {"still below at 65 pixels from the bottom", {300, 335}, 800, 400, 96, false, {318, 359, 688, 389}},
        {"above, but never above the top", {10, 10}, 1920, 50, 96, false, {28, 0, 398, 30}},
        {"no wider than the overlay", {100, 100}, 300, 1080, 96, false, {0, 124, 300, 154}},
        {"not left of 0 for a pointer left of the overlay", {-100, 100}, 1920, 1080, 96, false, {0, 124, 370, 154}},
    };
    for (const Case& c : cases) {
        const RECT box = capture::label_box(c.cursor, c.width, c.height, c.dpi, c.scrolling);
        EXPECT_TRUE(same(box, c.expected)) << c.name << ": " << show(box);
    }
}

TEST(CaptureDragRect, EitherDirectionUnclipped) {
    struct Case {
        const char* name;
        POINT anchor, cursor;
        RECT expected;
    };
    // Each axis is ordered on its own: anchor (10, 40) and cursor (5, 20) swap both pairs into {5,
    // 20, 10, 40}. Negative coordinates must come through unchanged.
    const Case cases[] = {
        {"down and right", {10, 20}, {110, 220}, {10, 20, 110, 220}},
        {"up and left", {110, 220}, {10, 20}, {10, 20, 110, 220}},
        {"mixed", {10, 40}, {5, 20}, {5, 20, 10, 40}},
        {"a click is empty", {7, 7}, {7, 7}, {7, 7, 7, 7}},
        {"past the overlay's edge is kept", {-30, 5}, {50, -10}, {-30, -10, 50, 5}},
    };
    for (const Case& c : cases) {
        const RECT r = capture::drag_rect(c.anchor, c.cursor);
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << show(r);
    }
}

TEST(CaptureLabelText, PromptSizeAndEscape) {
    // The size is the rectangle's extent, not its corner: 650 - 10 by 500 - 20.
    EXPECT_EQ(capture::label_text("Drag to select an area", RECT{10, 20, 650, 500}),
              "Drag to select an area  640 \u00D7 480   \u00B7   Esc");
    // Without a rectangle the size part is left out, whereas an empty rectangle still shows 0 × 0.
    EXPECT_EQ(capture::label_text("Click a window", std::nullopt), "Click a window   \u00B7   Esc");
    EXPECT_EQ(capture::label_text("", RECT{5, 5, 5, 5}), "  0 \u00D7 0   \u00B7   Esc");
}

}  // namespace
