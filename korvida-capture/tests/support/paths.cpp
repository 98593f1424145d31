/*
 * Builds ready-made paths, a smoothed curve and an arrow, from plain points.
 */
#include "paths.hpp"

#include <algorithm>
#include <cmath>

namespace path_fixture {

using path_raster::Path;
using path_raster::Point;

Path catmull_rom(const std::vector<Point>& points) {
    Path path;
    const int n = static_cast<int>(points.size());
    // Clamping the index repeats the end points: in the first segment a equals b, and in the last
    // d equals c.
    const auto p = [&](int i) { return points[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
    path.move_to(points.front());
    for (int i = 0; i + 1 < n; ++i) {
        const Point a = p(i - 1), b = p(i), c = p(i + 1), d = p(i + 2);
        path.cubic_to({b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6}, {c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6},
                      c);
    }
    return path;
}

Path arrow(Point from, Point to, double width) {
    Path path;
    path.move_to(from);
    path.line_to(to);
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    // A shaft 100 long at width 3 gets min(45, max(12, 10)) = 12; the 0.45 share takes over on
    // short shafts, so the head stays shorter than the arrow.
    const double head = std::min(std::hypot(to.x - from.x, to.y - from.y) * 0.45, std::max(width * 4, 10.0));
    for (const double a : {angle - 0.52, angle + 0.52}) {
        path.move_to(to);
        path.line_to({to.x - head * std::cos(a), to.y - head * std::sin(a)});
    }
    return path;
}

}  // namespace path_fixture
