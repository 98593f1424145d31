/*
 * Works out where a mark can be grabbed, which grip a point hits and what the mark becomes when
 * that grip is dragged. The index from handle_at is the one resize expects, since both take their
 * list from handles. The result is a new mark, and the one passed in is left alone.
 */
#include "editor/handles.hpp"

#include <cmath>
#include <variant>

#include "editor/marks.hpp"

namespace document {

namespace {

bool by_ends(const Item& item) {
    const auto* shape = std::get_if<Shape>(&item.content);
    return shape && (shape->kind == Tool::arrow || shape->kind == Tool::line);
}

std::vector<Point> corners(const Box& b) { return {b.min, {b.max.x, b.min.y}, b.max, {b.min.x, b.max.y}}; }

// One coordinate scaled about the anchor so that `from` lands on `to`.
float scaled(float v, float anchor, float from, float to) {
    // A side of no length would divide by zero below.
    if (from == anchor) return v;
    // With the anchor at 10 and from at 30, dragging to 50 doubles the distance, so 20 becomes 30;
    // dragging to 0 takes it to 5, on the other side.
    return anchor + (v - anchor) * ((to - anchor) / (from - anchor));
}

// A step's box stays square: the longer side of the drag, in the drag's direction.
Point square(Point anchor, Point to) {
    const float side = std::fmax(std::abs(to.x - anchor.x), std::abs(to.y - anchor.y));
    return {anchor.x + std::copysign(side, to.x - anchor.x), anchor.y + std::copysign(side, to.y - anchor.y)};
}

}  // namespace

std::vector<Point> handles(const Item& item) {
    if (item.points.empty()) return {};
    if (by_ends(item)) return {item.points.front(), item.points.back()};
    return corners(bounds(item));
}

std::optional<std::size_t> handle_at(const Item& item, Point p, float reach) {
    std::optional<std::size_t> best;
    float best_distance = reach;
    const std::vector<Point> all = handles(item);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const float d = std::hypot(p.x - all[i].x, p.y - all[i].y);
        // A distance equal to reach still counts, and among equal distances the lowest index wins.
        if (d <= best_distance && (!best || d < best_distance)) best = i, best_distance = d;
    }
    return best;
}

Item resize(const Item& item, std::size_t handle, Point to) {
    Item out = item;
    const std::vector<Point> all = handles(item);
    if (handle >= all.size()) return out;
    if (by_ends(item)) {
        (handle == 0 ? out.points.front() : out.points.back()) = to;
        return out;
    }
    const Point from = all[handle];
    // Opposite corners are two places apart in the list, so handle 3 is anchored at corner 1.
    const Point anchor = all[(handle + 2) % 4];
    if (std::holds_alternative<Step>(item.content)) {
        const Point corner = square(anchor, to);
        out.points = {anchor, corner};
        return out;
    }
    for (Point& p : out.points) p = {scaled(p.x, anchor.x, from.x, to.x), scaled(p.y, anchor.y, from.y, to.y)};
    return out;
}

}  // namespace document
