#pragma once
// A large symbol mapped region by region. One perspective map cannot follow paper that bends or
// a lens that distorts, and from version 7 on a symbol is large enough for that to move far
// modules by more than half a module. Its alignment patterns, found one by one from the map's
// guesses, give each square between neighbouring patterns a map of its own.

#include <optional>
#include <vector>

#include "qr/qr_binarize.hpp"
#include "qr/qr_grid.hpp"

namespace qr {

struct RegionMap {
    std::vector<int> centres;     // the alignment pattern rows and columns, in modules
    std::vector<Transform> maps;  // one per region between them, row by row

    // The pixel of module point (x, y); points outside the outermost patterns belong to the
    // nearest region.
    Point map(double x, double y) const;
};

// The region map of a version 7..40 symbol that `module_to_pixel` roughly maps (a pattern not
// found is taken to be where its neighbours put it). Empty when a region's corners make no map.
std::optional<RegionMap> region_map(const Binary& image, const Transform& module_to_pixel, int version);

}  // namespace qr
