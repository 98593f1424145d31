#pragma once
// Numbered steps: which number the next one gets, how large it is, and the vector shapes of its
// disc and its digits.

#include <cstdint>
#include <vector>

#include "editor/document.hpp"
#include "editor/marks.hpp"
#include "path_raster/path.hpp"

namespace document {

// One more than the highest step number among the marks, 1 when there is none: deleting the last
// step and placing another reuses its number, and undo brings the old numbering back with the
// marks. Saturates instead of wrapping.
std::uint32_t next_step(const std::vector<Item>& items);

// The disc's diameter for a stroke width: 22, 32 and 52 pixels for the widths 2, 4 and 8.
float step_diameter(float width);

// The square box of a step centred on `centre`, the disc's diameter wide.
Box step_box(Point centre, float width);

// The disc inscribed in the box (centred, the diameter the box's shorter side), filled.
path_raster::Path step_disc(const Box& box);

// The number's digits centred on the disc, as centre lines to be stroked digit_stroke(box) wide:
// about half the disc high, narrowed together so that any number stays inside the disc.
struct Digits {
    path_raster::Path path;
    double stroke = 0;
};
Digits step_digits(const Box& box, std::uint32_t number);

}  // namespace document
