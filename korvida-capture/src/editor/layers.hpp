#pragma once
// The vector side of a mark: the paths it draws, in order, each one draw_path call.

#include <vector>

#include "editor/document.hpp"
#include "path_raster/path.hpp"

namespace document {

struct Layer {
    path_raster::Path path;
    Colour colour{};
    float width = 0;  // stroke width
    bool fill = false;
};

// A highlighter band is this many times the mark's width, in its colour at this share of its
// alpha: light enough that text under it stays readable.
inline constexpr float highlight_widen = 3.0f;
inline constexpr float highlight_opacity = 0.4f;

// The layers of arrows, lines, pens, highlights, rectangles, ellipses, steps and a callout's
// pointer. Blurs, label and picture bitmaps are not vector layers and give none, nor do marks
// with a non-finite coordinate where a box is needed. A highlight is one layer, so where its band
// crosses itself it covers the image once and is no darker there.
std::vector<Layer> layers(const Item& item);

}  // namespace document
