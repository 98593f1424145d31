// The handles of a selected mark: where they are, which one a press takes, and what dragging one
// does to each kind of mark.

#include "editor/handles.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/step.hpp"
#include "shapes.hpp"

namespace {

using document::Item;
using document::Point;
using document::Tool;
using mark_fixture::shape;

// The 4 x 2 picture is only a filler and has no bearing on the box: handles and resizing are
// expected to follow the two points, as in the 10 x 5 label below.
Item label(Point a, Point b, std::optional<Point> tail = std::nullopt) {
    Item item;
    item.points = {a, b};
    item.content = document::Text{"label", std::make_shared<const image::Image>(image::blank(4, 2)), tail};
    return item;
}

// The mark's box comes from the two points alone; the tests pass a square one, which resizing must
// keep square.
Item step(Point a, Point b) {
    Item item;
    item.points = {a, b};
    item.content = document::Step{3};
    return item;
}

TEST(MarkHandles, EndsForArrowsAndLinesCornersForTheRest) {
    // The order matters as much as the positions, because handle_at returns and resize takes an
    // index into this list. For boxes 0 is the top left, 1 the top right, 2 the bottom right and 3
    // the bottom left, whichever way the mark was dragged; the pen's box spans the extremes of all
    // its points, here x 0 to 8 and y -3 to 9.
    const struct {
        std::string name;
        Item item;
        std::vector<Point> handles;
    } cases[] = {
        {"arrow: its two ends, middle points aside",
         shape(Tool::arrow, {{10, 40}, {25, 0}, {50, 20}}),
         {{10, 40}, {50, 20}}},
        {"line dragged leftwards keeps start first", shape(Tool::line, {{50, 20}, {10, 40}}), {{50, 20}, {10, 40}}},
        {"rectangle: corners clockwise from the top left",
         shape(Tool::rect, {{30, 40}, {10, 20}}),
         {{10, 20}, {30, 20}, {30, 40}, {10, 40}}},
        {"pen: the corners of its box",
         shape(Tool::pen, {{0, 5}, {8, -3}, {4, 9}}),
         {{0, -3}, {8, -3}, {8, 9}, {0, 9}}},
        {"highlight: the corners too", shape(Tool::highlight, {{0, 0}, {20, 6}}), {{0, 0}, {20, 0}, {20, 6}, {0, 6}}},
        {"label", label({2, 3}, {12, 8}), {{2, 3}, {12, 3}, {12, 8}, {2, 8}}},
        {"step", step({0, 0}, {32, 32}), {{0, 0}, {32, 0}, {32, 32}, {0, 32}}},
        {"a mark without points has none", Item{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(document::handles(c.item), c.handles) << c.name;
}

TEST(MarkHandles, APressTakesTheNearestHandleWithinReach) {
    // Only 4 wide, so with a reach of 4 the areas of the left and right corners overlap and a
    // press can have two candidates.
    const Item rect = shape(Tool::rect, {{10, 10}, {14, 30}});
    // The reach is inclusive: (14, 34) is exactly 4 from corner 2 and counts. At (12.5, 10) corner
    // 0 is 2.5 away and corner 1 is 1.5, so taking the first one within reach instead of the
    // nearest would fail.
    const struct {
        const char* name;
        Point press;
        std::optional<std::size_t> handle;
    } cases[] = {
        {"on the corner", {14, 30}, 2},
        {"just within reach", {14, 34}, 2},
        {"just beyond reach", {14, 34.1f}, std::nullopt},
        {"between two corners 4 apart, nearer the right one", {12.5f, 10}, 1},
        {"inside the mark, far from every corner", {12, 20}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(document::handle_at(rect, c.press, 4), c.handle) << c.name;
}

TEST(MarkResize, DraggingAHandleReshapesEachKindByGeometry) {
    // The corner opposite the handle is the anchor. The pen's box doubles from (0, 0), so its
    // middle point (10, 5) moves to (20, 10). A flat highlight has no height to scale by, so y
    // stays 5. Dragging a step's handle 0 to (10, 20) lies 22 and 12 from the anchor (32, 32); the
    // longer side wins, giving (10, 10), with the anchor listed first.
    const struct {
        std::string name;
        Item item;
        std::size_t handle;
        Point to;
        std::vector<Point> points;
    } cases[] = {
        {"arrow's end follows the pointer",
         shape(Tool::arrow, {{10, 10}, {50, 10}}),
         1,
         {60, 30},
         {{10, 10}, {60, 30}}},
        {"arrow's start follows, the end stays",
         shape(Tool::arrow, {{10, 10}, {50, 10}}),
         0,
         {0, 0},
         {{0, 0}, {50, 10}}},
        {"rectangle grows from the opposite corner",
         shape(Tool::rect, {{10, 10}, {30, 20}}),
         2,
         {50, 40},
         {{10, 10}, {50, 40}}},
        {"rectangle dragged past the opposite side flips over",
         shape(Tool::rect, {{10, 10}, {30, 20}}),
         0,
         {40, 30},
         {{40, 30}, {30, 20}}},
        {"ellipse's top-right corner moves only its top and right",
         shape(Tool::ellipse, {{10, 10}, {30, 20}}),
         1,
         {35, 0},
         {{10, 0}, {35, 20}}},
        {"pen scales every point",
         shape(Tool::pen, {{0, 0}, {10, 5}, {20, 10}}),
         2,
         {40, 20},
         {{0, 0}, {20, 10}, {40, 20}}},
        {"a flat highlight cannot grow in height",
         shape(Tool::highlight, {{0, 5}, {10, 5}}),
         2,
         {20, 15},
         {{0, 5}, {20, 5}}},
        {"step stays square, the longer side of the drag", step({0, 0}, {32, 32}), 2, {50, 40}, {{0, 0}, {50, 50}}},
        {"step shrinks square towards its anchor", step({0, 0}, {32, 32}), 0, {10, 20}, {{32, 32}, {10, 10}}},
        {"a handle the mark lacks changes nothing", shape(Tool::line, {{1, 2}, {3, 4}}), 2, {9, 9}, {{1, 2}, {3, 4}}},
    };
    // Compares points exactly and in order, so a flipped rectangle must keep its dragged corner in
    // the same slot and not be sorted again.
    for (const auto& c : cases) EXPECT_EQ(document::resize(c.item, c.handle, c.to).points, c.points) << c.name;
}

// The box doubles in width and triples in height about (10, 10). Scaled along with it, the tail
// would land on (-10, 130) instead of staying at (0, 50).
TEST(MarkResize, ACalloutsTailStaysWhereItPoints) {
    const Item callout = label({10, 10}, {30, 20}, Point{0, 50});
    const Item out = document::resize(callout, 2, {50, 40});
    EXPECT_EQ(out.points, (std::vector<Point>{{10, 10}, {50, 40}}));
    // std::get throws if the content is no longer a Text, so this also checks that resizing keeps
    // the kind of mark.
    EXPECT_EQ(std::get<document::Text>(out.content).tail, (Point{0, 50}));
}

}  // namespace
