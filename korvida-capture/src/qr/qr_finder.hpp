#pragma once
// The search for the QR position patterns: the three 7 x 7 finder patterns, whose every line
// through the centre crosses dark, light, dark, light, dark in the ratio 1:1:3:1:1 at any
// rotation, and the 5 x 5 alignment patterns (ISO/IEC 18004, 6.3.3 and 6.3.6).

#include <optional>
#include <vector>

#include "qr/qr_binarize.hpp"

namespace qr {

struct Point {
    double x = 0;
    double y = 0;
};

struct Finder {
    Point centre;
    double module = 0;  // estimated module size in pixels (horizontal and vertical extent / 7)
    int count = 0;      // how many scan lines confirmed it
};

// Every finder pattern confirmed horizontally, vertically and diagonally, strongest first, at
// most `limit` of them.
std::vector<Finder> find_finders(const Binary& image, std::size_t limit);

// The extent of a pattern measured from `from` in direction (dx, dy) (a unit vector) and the
// opposite way, in pixels: the width of the finder (7 modules) along that line. Empty when the
// line does not cross a 1:1:3:1:1 pattern centred near `from`.
std::optional<double> finder_width(const Binary& image, Point from, double dx, double dy);

// The centre of the alignment pattern nearest to `predicted` within `radius` pixels, for codes
// of roughly `module` pixels per module. Empty when none is found.
std::optional<Point> find_alignment(const Binary& image, Point predicted, double module, double radius);

}  // namespace qr
