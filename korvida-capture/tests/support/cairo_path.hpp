#pragma once
// cairo as the independent reference rasteriser: our paths handed to it verb by verb.
// Link korvida_cairo_support to include this.

#include <cairo.h>

#include "path_raster/path.hpp"

namespace path_fixture {

// Appends the path to cairo's current path, subpath by subpath, without drawing it.
void replay(cairo_t* cr, const path_raster::Path& path);

// Draws the path as ours does: a stroke `width` wide with round caps and joins, or, for a width
// of 0, its fill by the non-zero rule.
void draw(cairo_t* cr, const path_raster::Path& path, double width);

}  // namespace path_fixture
