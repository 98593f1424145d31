#include "qr/qr_corner.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "qr/qr_geometry.hpp"

namespace qr {
namespace {

// The ring's two edges facing the way out of a finder: its inner edge (2.5 modules from the
// centre) and its outer one (3.5).
struct RingEdges {
    Line inner;
    Line outer;
};

// Where a walk along `out` (a unit vector) from a point in a finder's light ring crosses the dark
// ring: the pixels to its inner and its outer edge. Empty unless the dark ring begins within one
// and a half modules and is about a module wide.
std::optional<std::array<double, 2>> ring_crossing(const Binary& image, Point from, Point out, double module) {
    const double step = std::min(0.25, module / 8);
    if (image.sample(from.x, from.y)) return std::nullopt;
    double edges[2] = {};
    int found = 0;
    bool dark = false;
    for (double s = step; s <= 4 * module && found < 2; s += step) {
        const Point p = from + out * s;
        if (image.sample(p.x, p.y) == dark) continue;
        edges[found++] = s - step / 2;
        dark = !dark;
    }
    if (found < 2 || edges[0] > 1.5 * module) return std::nullopt;
    const double ring = edges[1] - edges[0];
    if (ring < 0.4 * module || ring > 1.8 * module) return std::nullopt;
    return std::array<double, 2>{edges[0], edges[1]};
}

// Both edges of the side of a finder's ring that faces `towards`, from walks out of the light
// ring across the side's middle four modules. Empty unless most walks cross the ring and each
// edge is straight.
std::optional<RingEdges> ring_edges(const Binary& image, const Finder& finder, Point towards) {
    const Point d = towards - finder.centre;
    const double distance = length(d);
    if (!(distance > 0)) return std::nullopt;
    const Point out = d * (1.0 / distance);
    const Point across{-out.y, out.x};
    // Foreshortening makes a finder's modules shorter one way than the other.
    auto module_along = [&](Point u) {
        return finder_width(image, finder.centre, u.x, u.y).value_or(7 * finder.module) / 7;
    };
    const double module = module_along(out);
    const double spacing = 0.5 * module_along(across);
    std::vector<Point> inner;
    std::vector<Point> outer;
    for (int i = -4; i <= 4; ++i) {
        const Point from = finder.centre + out * (1.75 * module) + across * (i * spacing);
        if (const auto crossing = ring_crossing(image, from, out, module)) {
            inner.push_back(from + out * (*crossing)[0]);
            outer.push_back(from + out * (*crossing)[1]);
        }
    }
    if (inner.size() < 6) return std::nullopt;
    const auto a = fit_line(inner);
    const auto b = fit_line(outer);
    const double tolerance = 0.35 * module + 0.5;
    if (!a || !b || largest_distance(*a, inner) > tolerance || largest_distance(*b, outer) > tolerance)
        return std::nullopt;
    return RingEdges{*a, *b};
}

}  // namespace

std::optional<Point> far_corner(const Binary& image, const Finder& top_left, const Finder& top_right,
                                const Finder& bottom_left) {
    const auto right = ring_edges(image, top_right, top_left.centre);
    if (!right) return std::nullopt;
    const auto below = ring_edges(image, bottom_left, top_left.centre);
    if (!below) return std::nullopt;
    const auto six = intersect(right->inner, below->inner);
    const auto seven = intersect(right->outer, below->outer);
    if (!six || !seven) return std::nullopt;
    const Point corner = (*six + *seven) * 0.5;
    // Half the symbol's diagonal from its affine outline is no perspective a reader can sample:
    // the edges were something else.
    const Point affine = top_right.centre + bottom_left.centre - top_left.centre;
    const double span = length(top_right.centre - bottom_left.centre);
    if (!(length(corner - affine) < span / 2)) return std::nullopt;
    return corner;
}

}  // namespace qr
