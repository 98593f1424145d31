// Where the editor puts its image for a zoom, as plain geometry: the view a capture opens with,
// scroll bars that narrow each other, scrolling kept within the image, the steps, and zooming
// that keeps the point under the pointer in place.
#include "editor/layout.hpp"
#include "editor/zoom.hpp"

#include "rects.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using editor::Fit;
using editor::Frame;
using editor::Space;
using editor::Zoom;
using test_support::same;
using test_support::show;

// The client area of a 900 x 680 editor window without a window manager, at 96 DPI.
constexpr Space window{892, 634, 96, false, 17};

// The right and bottom edges of a RECT lie just outside it, so the plain difference is the size:
// 10 to 882 is 872 pixels.
int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

TEST(EditorZoom, TheViewACaptureOpensWith) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        Fit fit;
        RECT image;
        bool across, down;
    };
    const Case cases[] = {
        {"2 x 2 at 100 %, centred", 2, 2, Fit::shrink, {445, 360, 447, 362}, false, false},
        {"600 x 300 at 100 %, centred", 600, 300, Fit::shrink, {146, 211, 746, 511}, false, false},
        {"1920 x 1080 fitted", 1920, 1080, Fit::shrink, {10, 115, 882, 606}, false, false},
        {"980 x 3516 as wide as the view beside its scroll bar, at its top",
         980,
         3516,
         Fit::none,
         {10, 88, 865, 3156},
         false,
         true},
        {"600 x 5000 at 100 %, not enlarged to the width", 600, 5000, Fit::none, {137, 88, 737, 5088}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both 1920 x 1080 and 980 x 3516 are larger than the view, but open differently. Fitting
        // the tall one whole would leave it about 147 pixels wide. It takes the width beside the
        // bar instead: 892 less 17 for the bar and 20 for the margins is 855, and its height
        // becomes 3068.
        const Zoom zoom = editor::opening(window, c.width, c.height);
        EXPECT_EQ(zoom.fit, c.fit);
        const Frame frame = editor::arrange(window, c.width, c.height, zoom);
        EXPECT_TRUE(same(frame.image, c.image)) << show(frame.image);
        EXPECT_EQ(frame.across, c.across);
        EXPECT_EQ(frame.down, c.down);
    }
    // Fitted as the window's own fit places it, and at 100 % only where that fit would enlarge.
    EXPECT_TRUE(same(editor::arrange(window, 1920, 1080, Zoom{Fit::shrink}).image,
                     editor::fit(892, 634, 96, 1920, 1080, false)));
    // The 2 x 2 image is what separates the two fits: shrink left it at 100 % above, while this
    // one enlarges it to the margins.
    EXPECT_TRUE(same(editor::arrange(window, 2, 2, Zoom{Fit::window}).image, editor::fit(892, 634, 96, 2, 2, false)))
        << "Ctrl+0 enlarges as the fit does";
    // The pinned space has no toolbar strip or margins, so the image grows to the full height of
    // 100 and is centred across the 200 pixels, from 50 to 150.
    const Space pinned{200, 100, 96, true, 17};
    EXPECT_TRUE(same(editor::arrange(pinned, 2, 2, editor::opening(pinned, 2, 2)).image, RECT{50, 0, 150, 100}))
        << "a pinned window always fits";
}

TEST(EditorZoom, ScrollBarsAndScrolling) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        double scale;
        int x, y;
        RECT image, area;
        bool across, down;
    };
    // The view spans 892 pixels across and 546 down, from 88 to 634, and each bar takes 17. An
    // image 880 wide fits until the vertical bar leaves 875, so it needs the second bar as well.
    // For 2000 x 2000 with both bars, the furthest offsets are 2000 - 875 = 1125 and 2000 - 529 =
    // 1471, which puts the top at 88 - 1471 = -1383.
    const Case cases[] = {
        {"fits at 100 %: centred, nothing to scroll",
         800,
         500,
         1,
         300,
         300,
         {46, 111, 846, 611},
         {0, 88, 892, 634},
         false,
         false},
        {"taller: a vertical bar, scrolled",
         800,
         2000,
         1,
         0,
         700,
         {37, -612, 837, 1388},
         {0, 88, 875, 634},
         false,
         true},
        {"the vertical bar leaves too little width: both bars",
         880,
         2000,
         1,
         0,
         0,
         {0, 88, 880, 2088},
         {0, 88, 875, 617},
         true,
         true},
        {"scrolled past the end stops at the end",
         2000,
         2000,
         1,
         99999,
         99999,
         {-1125, -1383, 875, 617},
         {0, 88, 875, 617},
         true,
         true},
        {"scrolled before the start stops at the start",
         2000,
         2000,
         1,
         -50,
         -50,
         {0, 88, 2000, 2088},
         {0, 88, 875, 617},
         true,
         true},
        {"twice the size", 500, 300, 2, 10, 20, {-10, 68, 990, 668}, {0, 88, 875, 617}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = editor::arrange(window, c.width, c.height, Zoom{Fit::none, c.scale, c.x, c.y});
        EXPECT_TRUE(same(frame.image, c.image)) << show(frame.image);
        EXPECT_TRUE(same(frame.area, c.area)) << show(frame.area);
        EXPECT_EQ(frame.across, c.across);
        EXPECT_EQ(frame.down, c.down);
        // The frame reports the offset really used, not the one asked for. Without a bar it is 0
        // even though a centred image starts further in: in the first case the image begins at 46
        // and the requested 300 is dropped.
        EXPECT_EQ(frame.x, frame.across ? frame.area.left - frame.image.left : 0);
        EXPECT_EQ(frame.y, frame.down ? frame.area.top - frame.image.top : 0);
    }
    const Frame fitted = editor::arrange(window, 1920, 1080, Zoom{Fit::window});
    const Zoom unmoved = editor::scrolled(Zoom{Fit::window}, fitted, 40, 40);
    EXPECT_EQ(unmoved.fit, Fit::window) << "a fitted image has nothing to scroll";
    EXPECT_TRUE(same(editor::arrange(window, 1920, 1080, unmoved).image, fitted.image));
    const Frame tall = editor::arrange(window, 800, 2000, Zoom{Fit::none, 1, 0, 100});
    // The move is added to the current offset: 100 and 60 give 160, well within the range of 2000
    // - 546 = 1454.
    const Zoom down = editor::scrolled(Zoom{Fit::none, 1, 0, 100}, tall, 0, 60);
    EXPECT_EQ(down.y, 160);
}

TEST(EditorZoom, StepsBetweenTenAndEightHundredPercent) {
    struct Case {
        double from;
        int steps;
        double to;
    };
    // A scale between two steps goes to the nearest step in the direction asked for, so 0.454
    // becomes 0.5 or a third. The ends hold at 0.1 and 8, but a scale already below the range,
    // like 0.02, stays put when stepping down instead of jumping up to 0.1.
    const Case cases[] = {
        {1, 1, 2},         {1, -1, 2.0 / 3}, {1, 3, 4},      {0.454, 1, 0.5},  {0.454, -1, 1.0 / 3},
        {8, 1, 8},         {0.1, -1, 0.1},   {0.02, 1, 0.1}, {0.02, -1, 0.02}, {1, -20, 0.1},
        {1.0000001, 1, 2}, {2.5, -1, 2},     {1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(editor::stepped(c.from, c.steps), c.to) << c.from << " by " << c.steps;
    }
}

// The image point under the anchor before the zoom is under it after, to the displayed pixel, as
// long as the scroll range allows; at the image's edge the image stays put against the edge.
TEST(EditorZoom, ZoomingKeepsThePointUnderThePointer) {
    struct Case {
        const char* name;
        Zoom from;
        double to;
        POINT anchor;
    };
    const Case cases[] = {
        {"fitted to 200 %", Zoom{Fit::window}, 2, {300, 300}},
        {"100 % to 400 % near the bottom right", Zoom{Fit::none, 1, 500, 400}, 4, {800, 600}},
        {"400 % back to 100 %", Zoom{Fit::none, 4, 2000, 1500}, 1, {400, 300}},
        {"200 % to 33 %, the image then fits", Zoom{Fit::none, 2, 100, 100}, 1.0 / 3, {100, 100}},
    };
    constexpr std::uint32_t w = 1920, h = 1080;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame before = editor::arrange(window, w, h, c.from);
        // Zooming needs the frame as it was shown, since a fitted image has no offsets of its own
        // to start from. From 400 % to 100 %, the anchor 400, 300 is over 2400, 1712 of the
        // enlarged image, which is 600, 428 at 100 %. The new offsets are therefore 200 and 216.
        const Zoom next = editor::zoomed(window, w, h, before, c.to, c.anchor);
        EXPECT_EQ(next.fit, Fit::none);
        EXPECT_DOUBLE_EQ(next.scale, c.to);
        const Frame after = editor::arrange(window, w, h, next);
        EXPECT_EQ(after.x, next.x) << "the offsets come back within the image";
        EXPECT_EQ(after.y, next.y);
        // The anchor is kept as a fraction of the displayed image, which is comparable before and
        // after even though the two sizes differ.
        const double u = (c.anchor.x - before.image.left) / static_cast<double>(width_of(before.image));
        const double v = (c.anchor.y - before.image.top) / static_cast<double>(height_of(before.image));
        // An axis without a scroll bar is centred and cannot follow the pointer, so the point is
        // checked only where there is a bar. At a third of its size the image is 640 x 360 and
        // fits both ways, which leaves just the centring to compare.
        if (after.across) {
            EXPECT_NEAR(after.image.left + u * width_of(after.image), c.anchor.x, 1.0);
        }
        if (after.down) {
            EXPECT_NEAR(after.image.top + v * height_of(after.image), c.anchor.y, 1.0);
        }
        if (!after.across && !after.down) {
            EXPECT_TRUE(same(after.image, editor::arrange(window, w, h, Zoom{Fit::none, c.to}).image)) << "centred";
        }
    }
}

}  // namespace
