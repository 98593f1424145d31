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

// The same through any map: `to_pixel(x, y)` gives the pixel of module column x, row y.
template <typename ToPixel>
std::optional<Grid> sample_modules(const Binary& image, int size, ToPixel to_pixel) {
    Grid grid;
    grid.size = size;
    grid.dark.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    // A symbol may touch the border, but one whose modules fall far outside is a false guess.
    const double slack_x = image.width * 0.02 + 2;
    const double slack_y = image.height * 0.02 + 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Point p = to_pixel(x, y);
            if (!(p.x > -slack_x && p.y > -slack_y && p.x < image.width + slack_x && p.y < image.height + slack_y))
                return std::nullopt;
            grid.dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
                image.sample(p.x, p.y) ? 1 : 0;
        }
    }
    return grid;
}

}  // namespace qr
