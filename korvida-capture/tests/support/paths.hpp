#pragma once
// Vector paths shaped like the marks people draw, for the rasteriser's tests and benchmarks.

#include <vector>

#include "path_raster/path.hpp"

namespace path_fixture {

// Uniform Catmull-Rom spline through every point (at least one) as cubic Béziers, the ends
// repeated: how a pen stroke is smoothed.
path_raster::Path catmull_rom(const std::vector<path_raster::Point>& points);

// A shaft from `from` to `to` and two head strokes at `to`, sized for a stroke of `width`.
path_raster::Path arrow(path_raster::Point from, path_raster::Point to, double width);

}  // namespace path_fixture
