#pragma once
// Drawing one vector path onto an image as one anti-aliased layer.

#include <array>
#include <cstdint>

#include "image/image.hpp"
#include "path_raster/path.hpp"

namespace document {

// Fills (when `fill`, non-zero rule) and strokes `path` in `colour` (R, G, B, A, straight alpha)
// onto `target`. Both go into one premultiplied canvas covering the path's bounds padded by
// ceil(width) + 2 and clipped to the target, stroke over fill, and the canvas is laid over the
// target once with composite_over. The stroke is max(width, 0.5) wide with round joins and
// caps. An empty path, a non-finite coordinate or width, or a region outside the target draws
// nothing.
void draw_path(image::Image& target, const path_raster::Path& path, std::array<std::uint8_t, 4> colour, float width,
               bool fill);

}  // namespace document
