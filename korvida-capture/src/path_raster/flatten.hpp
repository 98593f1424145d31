#pragma once
// Turning a path into straight-line pieces.

#include <vector>

#include "path_raster/path.hpp"

namespace path_raster {

using Contour = std::vector<Point>;

// One subpath as points joined by straight lines; they may repeat.
struct Polyline {
    Contour points;
    bool closed = false;
};

// Replaces every cubic by chords that stray at most `tolerance` pixels from the curve. The
// number of chords of a cubic comes from its control polygon (Wang's formula), so flat curves
// get one chord and tight ones many, up to 1024.
std::vector<Polyline> flatten(const Path& path, double tolerance);

}  // namespace path_raster
