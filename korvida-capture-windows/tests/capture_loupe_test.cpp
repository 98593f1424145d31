/*
 * Pins down the magnifier's sizes, its place on the overlay and its two texts. Placement takes the
 * label's box as input, so the test computes that box first with label_box and passes it on to
 * place. Coordinates are relative to the overlay, whose top-left corner is 0, 0.
 */
#include "capture/loupe.hpp"
#include "capture/overlay_geometry.hpp"

#include "rects.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::same;
using test_support::show;

// The grid is 15 cells a side: 15 * 8 = 120 and 15 * 12 = 180. The width adds 2 pixels at either
// DPI, while the 40 pixels of height beyond the width grow to 60.
TEST(CaptureLoupe, SizedForTheDpi) {
    const capture::loupe::Metrics at96 = capture::loupe::metrics(96);
    EXPECT_EQ(at96.cell, 8);
    EXPECT_EQ(at96.grid, 120);
    EXPECT_EQ(at96.width, 122);
    EXPECT_EQ(at96.height, 162);
    const capture::loupe::Metrics at144 = capture::loupe::metrics(144);
    EXPECT_EQ(at144.cell, 12);
    EXPECT_EQ(at144.grid, 180);
    EXPECT_EQ(at144.width, 182);
    EXPECT_EQ(at144.height, 242);
}

// Placed beside the pointer with the label where the overlay's paint puts it (a label text
// narrower than the least width).
TEST(CaptureLoupe, PlacedWholeOffTheLabelAndThePointer) {
    struct Case {
        const char* name;
        POINT cursor;
        SIZE overlay;
        UINT dpi;
        std::optional<RECT> expected;
    };
    // The gaps are 18 pixels sideways and 24 up or down, unscaled: for the pointer at 960, 540 the
    // right edge is 942 and the top 564. Where the label is in the way, the loupe keeps 6 pixels
    // from it: at 5, 5 the label ends at 59 and the loupe starts at 65.
    const Case cases[] = {
        {"left of and below the pointer", {960, 540}, {1920, 1080}, 96, RECT{820, 564, 942, 726}},
        {"scaled at 144 dpi", {960, 540}, {1920, 1080}, 144, RECT{760, 564, 942, 806}},
        {"near the left edge: right of and above the pointer", {50, 540}, {1920, 1080}, 96, RECT{68, 354, 190, 516}},
        {"near the bottom: above the pointer", {960, 1060}, {1920, 1080}, 96, RECT{820, 874, 942, 1036}},
        {"top-left corner: under the label", {5, 5}, {1920, 1080}, 96, RECT{23, 65, 145, 227}},
        {"top-right corner: left, under the label", {1915, 5}, {1920, 1080}, 96, RECT{1775, 65, 1897, 227}},
        {"bottom-left corner: right, over the label", {10, 1070}, {1920, 1080}, 96, RECT{28, 850, 150, 1012}},
        {"bottom-right corner: left, over the label", {1915, 1075}, {1920, 1080}, 96, RECT{1775, 855, 1897, 1017}},
        {"a short screen: beside the pointer, moved into it", {400, 100}, {800, 200}, 96, RECT{260, 19, 382, 181}},
        {"a screen smaller than the loupe: none", {50, 50}, {100, 100}, 96, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT label = capture::label_box(c.cursor, c.overlay.cx, c.overlay.cy, c.dpi, false, 200);
        const std::optional<RECT> placed = capture::loupe::place(c.cursor, c.overlay, label, c.dpi);
        // Comparing presence first makes it sound to read the expected rectangle below, since a
        // case without a placement has already left the loop.
        ASSERT_EQ(placed.has_value(), c.expected.has_value());
        if (!placed) continue;
        EXPECT_TRUE(same(*placed, *c.expected)) << show(*placed);
        RECT meet{};
        EXPECT_FALSE(IntersectRect(&meet, &*placed, &label)) << "never over the label";
        // PtInRect counts the left and top edges as inside but not the right and bottom ones.
        EXPECT_FALSE(PtInRect(&*placed, c.cursor)) << "never over the pointer's pixel";
        EXPECT_TRUE(placed->left >= 0 && placed->top >= 0 && placed->right <= c.overlay.cx &&
                    placed->bottom <= c.overlay.cy)
            << "whole on the overlay";
    }
}

TEST(CaptureLoupe, PositionAndColourTexts) {
    EXPECT_EQ(capture::loupe::position_text({1919, 1079}), "1919, 1079");
    EXPECT_EQ(capture::loupe::position_text({-1280, 0}), "-1280, 0");
    // RGB keeps red in the lowest byte, so the value is 0xFFAB01 and the text has to reverse the
    // bytes. The 1 is padded to 01.
    EXPECT_EQ(capture::loupe::colour_text(RGB(1, 171, 255)), "#01ABFF");
    EXPECT_EQ(capture::loupe::colour_text(RGB(0, 0, 0)), "#000000");
}

}  // namespace
