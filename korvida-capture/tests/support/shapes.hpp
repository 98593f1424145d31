#pragma once
// Shape marks as the editor makes them, for the document's tests and benchmarks.

#include <vector>

#include "editor/document.hpp"

namespace mark_fixture {

// A shape mark of `kind` through the points, stroked `width` wide in `colour`.
document::Item shape(document::Tool kind, std::vector<document::Point> points, float width = 4,
                     document::Colour colour = {0, 0, 0, 255}, bool fill = false);

}  // namespace mark_fixture
