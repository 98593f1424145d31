#pragma once
// The handles of a selected mark and what dragging one does to it, by geometry alone.

#include <cstddef>
#include <optional>
#include <vector>

#include "editor/document.hpp"

namespace document {

// Where a mark can be taken to resize it: an arrow's or a line's two end points (first, last);
// for every other mark the four corners of its box, clockwise from the top left.
std::vector<Point> handles(const Item& item);

// The handle within `reach` of p, the nearest one when several are; nothing when none is. A
// mark without points has no handles.
std::optional<std::size_t> handle_at(const Item& item, Point p, float reach);

// The mark with handle `handle` dragged to `to`. An end point simply moves. A corner scales the
// mark's points from the opposite corner, which stays put, so that the dragged corner lands on
// `to`; dragged past the opposite side the mark flips over. Along a side of no length nothing
// can scale, so the points keep that coordinate. A step stays a square box, as large as the
// longer side of the drag. A callout's tail stays where it points. A handle that the mark does
// not have changes nothing.
Item resize(const Item& item, std::size_t handle, Point to);

}  // namespace document
