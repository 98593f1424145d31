#pragma once
// The fourth corner of a symbol seen in perspective, where the three finders fix only an affine
// map: lines fitted along the edges of the top-right and bottom-left finders that face the
// top-left one (the two edges of each ring) meet at module (n - 6, n - 6) and (n - 7, n - 7),
// beside the bottom-right alignment pattern, whatever the perspective.

#include <optional>

#include "qr/qr_binarize.hpp"
#include "qr/qr_finder.hpp"

namespace qr {

// The image point of module (n - 6.5, n - 6.5) of the symbol whose finders these are. Empty when
// either finder's edges do not show as two straight lines.
std::optional<Point> far_corner(const Binary& image, const Finder& top_left, const Finder& top_right,
                                const Finder& bottom_left);

}  // namespace qr
