#pragma once
// Cutting flattened paths down to the part of the plane that can show, so that the cost of
// drawing a mark follows the canvas, not how far or how wide its geometry reaches.

#include <vector>

#include "path_raster/flatten.hpp"

namespace path_raster {

// The pieces of the polylines inside box: each segment cut where it crosses box's edge, runs of
// consecutive pieces kept as open polylines (a closed polyline wholly inside stays closed). For a
// stroke of half width h with round caps and joins, cutting to the canvas widened by h + 2 keeps
// every pixel of the canvas as it was: the caps at the cuts lie too far out to reach it.
std::vector<Polyline> clip_lines(const std::vector<Polyline>& lines, const Bounds& box);

// Each polyline taken as a closed polygon and clipped to box (Sutherland-Hodgman); inside box
// the non-zero winding of every point is unchanged, so a fill clipped to the canvas is the same.
std::vector<Contour> clip_polygons(const std::vector<Polyline>& lines, const Bounds& box);

// The distance from p to the nearest segment of the polylines that have a length (a polyline
// whose points all coincide strokes nothing and is left out); infinity when none has one.
double distance(const std::vector<Polyline>& lines, Point p);

}  // namespace path_raster
