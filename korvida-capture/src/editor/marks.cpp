/*
 * Decides which mark a press picks and keeps no state of its own. mark_at walks the list from its
 * end and asks hits about each item; hits tries a callout's pointer, then the grown bounding box,
 * then for thin shapes the path's segments. Rendering and resizing also take a mark's rectangle
 * from bounds.
 */
#include "editor/marks.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <variant>

#include "editor/layers.hpp"

namespace document {

namespace {

// Single precision throughout, hypotf included, so that a press exactly at the slack decides the
// same way on every platform.
float segment_distance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Projection of p along the segment, 0 at a and 1 at b. From (0, 0) to (10, 0), p = (13, 4)
    // gives 1.3, clamped to 1, so the distance is 5, measured to b.
    const float along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / std::max(dx * dx + dy * dy, segment_epsilon);
    const float t = std::clamp(along, 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool inside_grown(const Box& box, Point p, float margin) {
    return p.x >= box.min.x - margin && p.x <= box.max.x + margin && p.y >= box.min.y - margin &&
           p.y <= box.max.y + margin;
}

// Arrows, lines, pens and highlights are thin: their box is mostly empty space.
bool traced(const Content& content) {
    const auto* shape = std::get_if<Shape>(&content);
    return shape && (shape->kind == Tool::arrow || shape->kind == Tool::line || shape->kind == Tool::pen ||
                     shape->kind == Tool::highlight);
}

// How wide the traced mark is drawn: a highlighter band is wider than its width.
float drawn_width(const Item& item) {
    const auto* shape = std::get_if<Shape>(&item.content);
    return shape && shape->kind == Tool::highlight ? item.width * highlight_widen : item.width;
}

}  // namespace

Box bounds(const Item& item) {
    assert(!item.points.empty());
    Box box{item.points.front(), item.points.front()};
    for (const Point& p : item.points) {
        // The box value comes first because std::min and std::max return their first argument when
        // the comparison is false, as it is for a NaN.
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    return box;
}

Point nearest(const Box& box, Point p) {
    return {std::clamp(p.x, box.min.x, box.max.x), std::clamp(p.y, box.min.y, box.max.y)};
}

bool hits(const Item& item, Point p) {
    if (item.points.empty()) return false;
    const Box box = bounds(item);
    // Tested before the box, since the pointer can reach far outside it.
    if (const auto* label = std::get_if<Text>(&item.content); label && label->tail) {
        const Point tail = *label->tail;
        if (segment_distance(p, tail, nearest(box, tail)) < hit_margin) return true;
    }
    if (!inside_grown(box, p, hit_margin)) return false;
    if (!traced(item.content)) return true;
    const float slack = line_slack + drawn_width(item) / 2;
    for (std::size_t i = 1; i < item.points.size(); ++i) {
        if (segment_distance(p, item.points[i - 1], item.points[i]) <= slack) return true;
    }
    return false;
}

std::optional<std::size_t> mark_at(const std::vector<Item>& items, Point p) {
    for (std::size_t i = items.size(); i-- > 0;) {
        if (hits(items[i], p)) return i;
    }
    return std::nullopt;
}

bool degenerate(std::span<const Point> points) {
    // An empty span counts as degenerate: all_of is then true without ever calling front().
    return std::all_of(points.begin(), points.end(), [&](const Point& p) { return p == points.front(); });
}

}  // namespace document
