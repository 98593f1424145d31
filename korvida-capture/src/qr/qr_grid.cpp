/*
 * Builds the projective transform between two quadrilaterals and reads a symbol's modules through
 * it. The unit square is the common middle step: both quadrilaterals are expressed as images of
 * it, and the source's map is undone before the target's is applied. Corners must be given in the
 * same order around both shapes.
 */
#include "qr/qr_grid.hpp"

#include <cmath>

namespace qr {
namespace {

using Matrix = std::array<double, 9>;

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                c[static_cast<std::size_t>(r * 3 + j)] +=
                    a[static_cast<std::size_t>(r * 3 + k)] * b[static_cast<std::size_t>(k * 3 + j)];
    return c;
}

// The adjugate: the inverse up to scale, which a projective transform ignores.
Matrix adjugate(const Matrix& a) {
    return {a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
            a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
            a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
}

double determinant(const Matrix& a) {
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

// The transform taking the unit square (0,0), (1,0), (1,1), (0,1) to the quadrilateral p.
std::optional<Matrix> square_to_quad(const std::array<Point, 4>& p) {
    // Both sums are zero for a parallelogram, which makes g and h zero and the map affine;
    // otherwise they carry the perspective.
    const double dx3 = p[0].x - p[1].x + p[2].x - p[3].x;
    const double dy3 = p[0].y - p[1].y + p[2].y - p[3].y;
    const double dx1 = p[1].x - p[2].x;
    const double dx2 = p[3].x - p[2].x;
    const double dy1 = p[1].y - p[2].y;
    const double dy2 = p[3].y - p[2].y;
    const double denominator = dx1 * dy2 - dx2 * dy1;
    // The denominator vanishes when p[1], p[2] and p[3] lie on one line.
    if (std::abs(denominator) < 1e-12) return std::nullopt;
    const double g = (dx3 * dy2 - dx2 * dy3) / denominator;
    const double h = (dx1 * dy3 - dx3 * dy1) / denominator;
    Matrix m{p[1].x - p[0].x + g * p[1].x,
             p[3].x - p[0].x + h * p[3].x,
             p[0].x,
             p[1].y - p[0].y + g * p[1].y,
             p[3].y - p[0].y + h * p[3].y,
             p[0].y,
             g,
             h,
             1};
    // Catches p[0], p[1] and p[3] in line, which can pass the check above but leaves a matrix with
    // no inverse.
    if (std::abs(determinant(m)) < 1e-12) return std::nullopt;
    return m;
}

}  // namespace

Point Transform::map(double x, double y) const {
    // Dividing by w cancels any common factor in m, so the adjugate needs no scaling.
    const double w = m[6] * x + m[7] * y + m[8];
    return {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
}

std::optional<Transform> quad_to_quad(const std::array<Point, 4>& from, const std::array<Point, 4>& to) {
    const auto source = square_to_quad(from);
    const auto target = square_to_quad(to);
    if (!source || !target) return std::nullopt;
    Transform t;
    // Applied right to left: source point to unit square, then to the target.
    t.m = multiply(*target, adjugate(*source));
    return t;
}

std::optional<Grid> sample_grid(const Binary& image, const Transform& module_to_pixel, int size) {
    // Module 0 spans 0 to 1, so its centre is at 0.5.
    return sample_modules(image, size, [&](int x, int y) { return module_to_pixel.map(x + 0.5, y + 0.5); });
}

}  // namespace qr
