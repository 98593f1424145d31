#pragma once
// The outline of a stroke with round joins and round caps.

#include <vector>

#include "path_raster/flatten.hpp"

namespace path_raster {

// Closed contours whose non-zero fill is the area within width / 2 of the polylines: the
// Minkowski sum of every segment with a disc. Contours overlap where the stroke crosses itself
// or where subpaths meet, so they must be filled together with the non-zero rule. A polyline
// whose points all coincide has no length and draws nothing (to draw a dot, give it a tiny
// segment). Arcs stray at most `tolerance` pixels inwards from the true circle. With round joins
// a miter limit has nothing to limit, so there is none.
std::vector<Contour> stroke(const std::vector<Polyline>& lines, double width, double tolerance);

}  // namespace path_raster
