// Bounds of marks and the Select tool's hit test: which mark a press picks, and the margins that
// decide near misses.

#include "editor/marks.hpp"
#include "shapes.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using document::Item;
using document::Point;
using document::Tool;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

using mark_fixture::shape;

// Without a tail this is a plain label; with one it is a callout, whose pointer can be hit outside
// the box. The box comes from a and b and need not match the 4 x 2 bitmap.
Item label(Point a, Point b, std::optional<Point> tail = std::nullopt) {
    Item item;
    item.points = {a, b};
    item.content = document::Text{"label", std::make_shared<const image::Image>(image::blank(4, 2)), tail};
    return item;
}

Item picture(Point a, Point b) {
    Item item;
    item.points = {a, b};
    item.content = document::Image{std::make_shared<const image::Image>(image::blank(2, 2))};
    return item;
}

Item step(Point a, Point b) {
    Item item;
    item.points = {a, b};
    item.content = document::Step{1};
    return item;
}

// --- bounds -----------------------------------------------------------------------------------

struct BoundsCase {
    std::string name;
    std::vector<Point> points;
    Point min, max;
};

// Minimum and maximum are taken for x and y separately. In the NaN case the point (nan, 9) adds
// nothing to x but its 9 still becomes the largest y, giving (1, -3) to (4, 9).
TEST(MarkBounds, SpanEveryPoint) {
    const BoundsCase cases[] = {
        {"one point is a box of no size", {{3, 4}}, {3, 4}, {3, 4}},
        {"corners dragged up and left", {{50, 40}, {10, 20}}, {10, 20}, {50, 40}},
        {"a pen stroke's middle point reaches furthest", {{0, 0}, {-7, 30}, {5, 2}}, {-7, 0}, {5, 30}},
        {"a later NaN coordinate is passed over", {{1, 2}, {nan, 9}, {4, -3}}, {1, -3}, {4, 9}},
    };
    for (const BoundsCase& c : cases) {
        // A pen is used because it may have any number of points, and its bounds here are those of
        // the bare points, without the stroke's width.
        const document::Box box = document::bounds(shape(Tool::pen, c.points));
        EXPECT_EQ(box.min, c.min) << c.name;
        EXPECT_EQ(box.max, c.max) << c.name;
    }
}

// --- hit test ---------------------------------------------------------------------------------

struct HitCase {
    std::string name;
    std::vector<Item> items;
    Point press;
    // Index into items, where a later mark lies on top of an earlier one; nullopt when the press
    // picks nothing.
    std::optional<std::size_t> picked;
};

// A rectangle over x 10..50, y 10..40; a diagonal line of width 4 (slack 8) from (10, 10) to
// (90, 70), whose normal is (-3, 4) / 5; a horizontal line of width 4 along y = 50.
const Item rect = shape(Tool::rect, {{10, 10}, {50, 40}});
// Its length is 100, which keeps the distances exact: (26, 22) lies on the line, and 8 steps along
// the normal (-0.6, 0.8) lead to (21.2, 28.4), 9 steps to (20.6, 29.2).
const Item diagonal = shape(Tool::line, {{10, 10}, {90, 70}});
// Its box has no height, so the margin of 6 alone decides above and below: y from 44 to 56 can
// hit. A press at y = 43 is refused though its distance of 7 is within the slack of 8.
const Item horizontal = shape(Tool::line, {{10, 50}, {90, 50}});

// Two limits work together. A press must fall in the mark's box grown by 6, edge included, and a
// stroked mark must also have a segment within its slack. The expected results fit a slack of 6
// plus half the drawn width: 8 for a line of width 4, 11 for width 10, and 12 for a highlight
// whose band is 12 across. A callout's pointer is tried apart from the box, and there exactly 6
// already misses. Where marks overlap, the highest index that hits wins, so the label at the top,
// out of reach, gives way to the ellipse at 1.
TEST(MarkHitTest, PicksTheTopmostMarkWithinTheMargins) {
    const HitCase cases[] = {
        {"press inside a rectangle", {rect}, {30, 25}, 0},
        {"5 px right of a rectangle hits", {rect}, {55, 25}, 0},
        {"6 px right of a rectangle is the edge of the margin and hits", {rect}, {56, 25}, 0},
        {"7 px right of a rectangle misses", {rect}, {57, 25}, std::nullopt},
        {"7 px above a rectangle's corner misses", {rect}, {10, 3}, std::nullopt},
        {"an ellipse is hit in the corner of its box", {shape(Tool::ellipse, {{10, 10}, {50, 40}})}, {11, 11}, 0},
        {"a blur is hit anywhere in its box", {shape(Tool::blur, {{10, 10}, {50, 40}})}, {49, 39}, 0},
        {"8 px from a diagonal line of width 4 hits", {diagonal}, {21.2f, 28.4f}, 0},
        {"9 px from a diagonal line, inside its box, misses", {diagonal}, {20.6f, 29.2f}, std::nullopt},
        {"the empty corner of a diagonal line's box misses", {diagonal}, {88, 12}, std::nullopt},
        {"5 px above a horizontal line hits", {horizontal}, {50, 45}, 0},
        {"7 px above a horizontal line misses: outside the grown box though within slack",
         {horizontal},
         {50, 43},
         std::nullopt},
        {"past the end of a line, within the margin, hits", {horizontal}, {95, 50}, 0},
        {"an arrow is measured along its shaft", {shape(Tool::arrow, {{10, 10}, {90, 70}})}, {50, 40}, 0},
        {"a wide stroke widens the slack", {shape(Tool::line, {{10, 10}, {90, 70}}, 10)}, {20.6f, 29.2f}, 0},
        {"a pen is hit along any of its segments",
         {shape(Tool::pen, {{0, 0}, {40, 0}, {40, 40}, {0, 40}})},
         {43, 20},
         0},
        {"a pen's box is hollow where no segment passes",
         {shape(Tool::pen, {{0, 0}, {40, 0}, {40, 40}, {0, 40}})},
         {10, 20},
         std::nullopt},
        {"12 px from a highlight of width 4 (a band of 12) hits",
         {shape(Tool::highlight, {{10, 10}, {90, 70}})},
         {42.8f, 49.6f},
         0},
        {"13 px from it misses", {shape(Tool::highlight, {{10, 10}, {90, 70}})}, {42.2f, 50.4f}, std::nullopt},
        {"a step is hit anywhere in its box", {step({10, 10}, {42, 42})}, {12, 40}, 0},
        {"a one-point pen is never hit", {shape(Tool::pen, {{30, 30}})}, {30, 30}, std::nullopt},
        {"a one-point line is never hit", {shape(Tool::line, {{30, 30}})}, {30, 30}, std::nullopt},
        {"a text label is hit inside its box", {label({100, 100}, {160, 120})}, {130, 110}, 0},
        {"a text label is hit within the margin", {label({100, 100}, {160, 120})}, {165, 125}, 0},
        {"an image mark is hit inside its box", {picture({0, 0}, {20, 20})}, {10, 10}, 0},
        {"a callout is hit on its tail, far outside its box",
         {label({100, 100}, {160, 120}, Point{20, 20})},
         {60, 63},
         0},
        {"a callout is hit 5 px beside its pointer", {label({100, 100}, {160, 120}, Point{100, 40})}, {105, 70}, 0},
        {"a callout's pointer misses at exactly 6 px",
         {label({100, 100}, {160, 120}, Point{100, 40})},
         {106, 70},
         std::nullopt},
        {"overlapping marks: the one added last wins",
         {rect, shape(Tool::ellipse, {{30, 20}, {80, 60}}), label({0, 0}, {5, 5})},
         {40, 30},
         1},
        {"a mark on top that misses leaves the one below", {rect, horizontal}, {30, 25}, 0},
        {"empty space picks nothing", {rect, diagonal, label({100, 100}, {160, 120})}, {150, 20}, std::nullopt},
        {"no marks at all", {}, {0, 0}, std::nullopt},
        {"a mark without points is passed over", {rect, shape(Tool::rect, {})}, {30, 25}, 0},
    };
    for (const HitCase& c : cases) EXPECT_EQ(document::mark_at(c.items, c.press), c.picked) << c.name;
}

// Every ordered comparison with NaN is false, so a check that only rejects what lies outside would
// let NaN through; a hit has to be proved by a comparison that holds. Infinite ends lead to the
// same place, since infinity minus infinity is NaN. The pen's press lies exactly on two finite
// points, yet both its segments touch the NaN one, so neither can be hit.
TEST(MarkHitTest, NonFiniteCoordinatesPickNothingAndDoNotCrash) {
    const HitCase cases[] = {
        {"a NaN press", {rect, diagonal}, {nan, 20}, std::nullopt},
        {"a rectangle with a NaN first corner", {shape(Tool::rect, {{nan, 10}, {50, 40}})}, {30, 25}, std::nullopt},
        {"a line running to infinity", {shape(Tool::line, {{10, 10}, {inf, inf}})}, {20, 20}, std::nullopt},
        {"a pen with a NaN point", {shape(Tool::pen, {{10, 10}, {nan, nan}, {10, 10}})}, {10, 10}, std::nullopt},
        {"a callout with a NaN tail", {label({100, 100}, {160, 120}, Point{nan, nan})}, {20, 20}, std::nullopt},
        {"a callout with an infinite tail", {label({100, 100}, {160, 120}, Point{-inf, 110})}, {50, 110}, std::nullopt},
    };
    for (const HitCase& c : cases) EXPECT_EQ(document::mark_at(c.items, c.press), c.picked) << c.name;
}

// --- shapes with nothing to show ---------------------------------------------------------------

// Only a shape whose points are all one point is not made: circling something with the pen ends
// where it began, and that loop is the most common stroke on a screenshot.
TEST(MarkDegenerate, OnlyAShapeOfOnePointIsNotMade) {
    // The points alone decide, whatever the tool. Comparing just the first and last would wrongly
    // drop the closed loop and the stroke out and back, so the points between them count too.
    // There is no tolerance: ends a quarter of a pixel apart, 5 and 5.25, already make a shape.
    const struct {
        const char* name;
        std::vector<Point> points;
        bool degenerate;
    } cases[] = {
        {"a click", {{5, 5}}, true},
        {"press and release on one point", {{5, 5}, {5, 5}}, true},
        {"a pen that only trembled in place", {{5, 5}, {5, 5}, {5, 5}}, true},
        {"a pen loop closing on its first point", {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}, false},
        {"the same loop ending a pixel away", {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {11, 10}}, false},
        {"a pen out and back", {{5, 5}, {9, 9}, {5, 5}}, false},
        {"ends a fraction apart", {{5, 5}, {5, 5.25f}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(document::degenerate(c.points), c.degenerate) << c.name;
}

}  // namespace
