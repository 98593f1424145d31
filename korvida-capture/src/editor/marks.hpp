#pragma once
// Geometry of marks as the editor sees them: where a mark lies and which mark a press picks.

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "editor/document.hpp"

namespace document {

// An axis-aligned box in image pixels, corners included.
struct Box {
    Point min, max;
};

// How far outside a mark's box, or from a callout's pointer, a press still hits the mark.
inline constexpr float hit_margin = 6.0f;
// How far from an arrow, line or pen path a press still hits it, on top of half the stroke width.
inline constexpr float line_slack = 6.0f;
// Lower bound of a segment's squared length, so that a segment of no length measures to its point.
inline constexpr float segment_epsilon = std::numeric_limits<float>::epsilon();

// Minimum and maximum of the mark's points, which must not be empty. A NaN coordinate of the
// first point stays in the box; later NaN coordinates are passed over.
Box bounds(const Item& item);

// The point of the box nearest to p: p itself when it lies inside.
Point nearest(const Box& box, Point p);

// Whether a press at p picks the mark: within hit_margin of a callout's pointer, or inside the box
// grown by hit_margin, where an arrow, line, pen or highlight must also pass within line_slack
// plus half its drawn width (a one-point arrow, line, pen or highlight is never hit). A mark
// without points or with a NaN coordinate in the way is not hit.
bool hits(const Item& item, Point p);

// Whether a drawn shape has nothing to show: all its points are one point (a click). Such a shape
// is not made. A stroke that wanders off and ends where it began (a circled word) is not one of
// them; a shape taken from its two ends alone whose ends meet is.
bool degenerate(std::span<const Point> points);

// The topmost mark (the last in list order) that a press at p hits; nothing on empty space.
std::optional<std::size_t> mark_at(const std::vector<Item>& items, Point p);

}  // namespace document
