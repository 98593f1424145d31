#pragma once
// The mapping from module coordinates of a symbol to image pixels, and sampling of the module
// grid through it.

#include <array>
#include <optional>

#include "qr/qr_binarize.hpp"
#include "qr/qr_bits.hpp"
#include "qr/qr_finder.hpp"

namespace qr {

// A plane projective transform: (x, y) maps to ((m0 x + m1 y + m2) / w, (m3 x + m4 y + m5) / w)
// with w = m6 x + m7 y + m8.
struct Transform {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    Point map(double x, double y) const;
};

// The transform taking each of four source points to the matching destination point. Empty when
// three of either set are collinear.
std::optional<Transform> quad_to_quad(const std::array<Point, 4>& from, const std::array<Point, 4>& to);

// Samples the centre of every module of a `size` x `size` symbol. Empty when the symbol reaches
// well outside the image.
std::optional<Grid> sample_grid(const Binary& image, const Transform& module_to_pixel, int size);

}  // namespace qr
