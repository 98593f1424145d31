#include "path_raster/flatten.hpp"

#include <algorithm>
#include <cmath>

namespace path_raster {

namespace {

// Chords needed so that uniform steps in t keep a cubic within `tolerance` of its curve: the
// distance is at most 3/4 of the largest second difference of the control points over n².
int chords(Point p0, Point p1, Point p2, Point p3, double tolerance) {
    const double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
    const double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
    const double bend = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
    const double n = std::ceil(std::sqrt(0.75 * bend / tolerance));
    // Written so that a NaN bend also ends at one chord.
    return n > 1 ? static_cast<int>(std::min(n, 1024.0)) : 1;
}

void add_cubic(Contour& out, Point p0, Point p1, Point p2, Point p3, double tolerance) {
    const int n = chords(p0, p1, p2, p3, tolerance);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        out.push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
    }
    out.push_back(p3);
}

}  // namespace

std::vector<Polyline> flatten(const Path& path, double tolerance) {
    std::vector<Polyline> lines;
    bool open = false;      // a subpath takes new segments
    Point start{}, last{};  // start of the latest subpath, current point
    bool has_point = false;
    std::size_t k = 0;
    const auto begin_at = [&](Point p) {
        lines.push_back({{p}, false});
        open = true;
        start = last = p;
        has_point = true;
    };
    for (const Path::Verb verb : path.verbs) {
        switch (verb) {
        case Path::Verb::move:
            begin_at(path.points[k++]);
            break;
        case Path::Verb::line:
            if (!open) begin_at(has_point ? last : path.points[k]);
            last = path.points[k++];
            lines.back().points.push_back(last);
            break;
        case Path::Verb::cubic:
            if (!open) begin_at(has_point ? last : path.points[k]);
            add_cubic(lines.back().points, last, path.points[k], path.points[k + 1], path.points[k + 2], tolerance);
            last = path.points[k + 2];
            k += 3;
            break;
        case Path::Verb::close:
            if (open) {
                lines.back().closed = true;
                open = false;
                last = start;
            }
            break;
        }
    }
    return lines;
}

}  // namespace path_raster
