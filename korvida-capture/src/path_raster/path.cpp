#include "path_raster/path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace path_raster {

void Path::move_to(Point p) {
    verbs.push_back(Verb::move);
    points.push_back(p);
}

void Path::line_to(Point p) {
    verbs.push_back(Verb::line);
    points.push_back(p);
}

void Path::cubic_to(Point c1, Point c2, Point p) {
    verbs.push_back(Verb::cubic);
    points.insert(points.end(), {c1, c2, p});
}

void Path::close() { verbs.push_back(Verb::close); }

void Path::add_rect(double left, double top, double right, double bottom) {
    move_to({left, top});
    line_to({right, top});
    line_to({right, bottom});
    line_to({left, bottom});
    close();
}

namespace {

// Cubic arcs per quarter so that the curve stays within 0.005 px of the true ellipse: a quarter
// in one cubic strays by 2.7e-4 of the radius, and the error falls with the sixth power of the
// number of pieces.
int pieces_per_quarter(double radius) {
    int pieces = 1;
    while (pieces < 8 && 2.7e-4 * radius / std::pow(pieces, 6) > 0.005) ++pieces;
    return pieces;
}

}  // namespace

void Path::add_ellipse(double left, double top, double right, double bottom) {
    const double cx = (left + right) / 2;
    const double cy = (top + bottom) / 2;
    const double rx = std::abs(right - left) / 2;
    const double ry = std::abs(bottom - top) / 2;
    const int pieces = 4 * pieces_per_quarter(std::max(rx, ry));
    const double step = 2 * std::numbers::pi / pieces;
    // Control arm of a cubic arc of angle `step` on the unit circle.
    const double arm = 4.0 / 3.0 * std::tan(step / 4);
    move_to({cx + rx, cy});
    for (int i = 0; i < pieces; ++i) {
        const double a0 = step * i;
        const double a1 = i + 1 == pieces ? 0.0 : step * (i + 1);
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        cubic_to({cx + rx * (c0 - arm * s0), cy + ry * (s0 + arm * c0)},
                 {cx + rx * (c1 + arm * s1), cy + ry * (s1 - arm * c1)}, {cx + rx * c1, cy + ry * s1});
    }
    close();
}

void Path::add_circle(Point centre, double radius) {
    add_ellipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
}

std::optional<Bounds> bounds(const Path& path) {
    if (path.points.empty()) return std::nullopt;
    Bounds box{path.points[0].x, path.points[0].y, path.points[0].x, path.points[0].y};
    for (const Point& p : path.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace path_raster
