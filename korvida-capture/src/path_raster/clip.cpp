/*
 * Cuts polylines down to a rectangle, for strokes and for fills, and measures how far a point lies
 * from them. Strokes go segment by segment, and the surviving pieces are chained into runs; fills
 * pass each contour through the four sides of the box in turn, the output of one side feeding the
 * next. Both place their cut points with the same crossing helper, so a cut lies exactly on the
 * border. No state is kept between calls.
 */
#include "path_raster/clip.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace path_raster {

namespace {

bool inside(Point p, const Bounds& box) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

// Where segment a-b crosses the line x = value (vertical) or y = value. The crossed coordinate is
// the edge's exactly and the other one comes from the nearer end's offset: an end at 1e30 would
// otherwise leave nothing of a small result but rounding.
Point crossing(Point a, Point b, bool vertical, double value) {
    // Member pointers let one body serve both axes. The ends must differ in the crossed
    // coordinate, or the slope divides by zero; both callers make sure of it. For (0,0)-(10,20)
    // and x = 4 the nearer end is a, giving y = 0 + 4 * 20/10 = 8.
    const auto along = [&](double Point::*crossed, double Point::*other) {
        const Point& near = std::abs(value - a.*crossed) <= std::abs(value - b.*crossed) ? a : b;
        Point p;
        p.*crossed = value;
        p.*other = near.*other + (value - near.*crossed) * ((b.*other - a.*other) / (b.*crossed - a.*crossed));
        return p;
    };
    return vertical ? along(&Point::x, &Point::y) : along(&Point::y, &Point::x);
}

// Liang-Barsky: the part of segment a-b inside box, as its two ends and whether each is a cut;
// false when no part is inside.
bool clip_segment(Point a, Point b, const Bounds& box, Point& from, Point& to, bool& cut_from, bool& cut_to) {
    double t0 = 0, t1 = 1;
    int e0 = -1, e1 = -1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The point at parameter t is within border i when t * p[i] <= q[i]. The order left, right,
    // top, bottom matters: e0 < 2 and e1 < 2 below pick the vertical borders by it.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    const double edge[4] = {box.left, box.right, box.top, box.bottom};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Entering borders raise t0, leaving ones lower t1. For x from -5 to 15 and a box from 0
        // to 10, t0 = 5/20 and t1 = 15/20. The strict comparisons leave an end that lies exactly
        // on a border uncut, so it is returned unchanged.
        if (p[i] < 0 && t > t0) t0 = t, e0 = i;
        if (p[i] > 0 && t < t1) t1 = t, e1 = i;
        if (t0 > t1) return false;
    }
    cut_from = e0 >= 0;
    cut_to = e1 >= 0;
    from = cut_from ? crossing(a, b, e0 < 2, edge[e0]) : a;
    to = cut_to ? crossing(a, b, e1 < 2, edge[e1]) : b;
    return true;
}

// One side of the box as a half-plane: keeps points with coordinate `axis` on the `upper` side.
struct Edge {
    bool vertical;  // the edge is x = value
    double value;
    bool keep_greater;
    bool in(Point p) const {
        const double v = vertical ? p.x : p.y;
        return keep_greater ? v >= value : v <= value;
    }
    Point cross(Point a, Point b) const { return crossing(a, b, vertical, value); }
};

double segment_distance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // Clamping makes the nearer end count when the projection falls outside the segment: from
    // (13,4) to (0,0)-(10,0), t = 1.3 becomes 1 and the distance is 5. A segment without length is
    // measured as its point a.
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

std::vector<Polyline> clip_lines(const std::vector<Polyline>& lines, const Bounds& box) {
    std::vector<Polyline> out;
    for (const Polyline& line : lines) {
        const std::size_t n = line.points.size();
        if (n == 0) continue;
        if (std::all_of(line.points.begin(), line.points.end(), [&](Point p) { return inside(p, box); })) {
            out.push_back(line);
            continue;
        }
        const std::size_t segments = line.closed ? n : n - 1;
        Polyline run;
        for (std::size_t i = 0; i < segments; ++i) {
            const Point a = line.points[i], b = line.points[(i + 1) % n];
            Point from, to;
            bool cut_from = false, cut_to = false;
            if (!clip_segment(a, b, box, from, to, cut_from, cut_to)) {
                if (!run.points.empty()) out.push_back(std::move(run));
                run = {};
                continue;
            }
            // An uncut start is the previous segment's end, already in the run, so only a new run
            // stores it.
            if (run.points.empty() || cut_from) {
                if (!run.points.empty()) out.push_back(std::move(run));
                run = {{from}, false};
            }
            run.points.push_back(to);
            if (cut_to) {
                out.push_back(std::move(run));
                run = {};
            }
        }
        // A closed line that starts inside, leaves and returns ends here at its first point; this
        // run is not joined to the one that began there.
        if (!run.points.empty()) out.push_back(std::move(run));
    }
    return out;
}

std::vector<Contour> clip_polygons(const std::vector<Polyline>& lines, const Bounds& box) {
    const Edge edges[4] = {
        {true, box.left, true}, {true, box.right, false}, {false, box.top, true}, {false, box.bottom, false}};
    std::vector<Contour> out;
    for (const Polyline& line : lines) {
        Contour polygon = line.points;
        for (const Edge& edge : edges) {
            Contour kept;
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                // Each step emits only a and the crossing, since b follows as the next a. Cutting
                // the square 0..10 at left = 4 turns (0,0), (10,0), (10,10), (0,10) into (4,0),
                // (10,0), (10,10), (4,10).
                if (edge.in(a)) kept.push_back(a);
                if (edge.in(a) != edge.in(b)) kept.push_back(edge.cross(a, b));
            }
            polygon = std::move(kept);
        }
        if (polygon.size() >= 3) out.push_back(std::move(polygon));
    }
    return out;
}

double distance(const std::vector<Polyline>& lines, Point p) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Polyline& line : lines) {
        const std::size_t n = line.points.size();
        const Point first = line.points.empty() ? Point{} : line.points[0];
        const bool has_length = std::any_of(line.points.begin(), line.points.end(),
                                            [&](Point q) { return q.x != first.x || q.y != first.y; });
        // This also skips empty polylines, for which n - 1 would wrap around.
        if (!has_length) continue;
        const std::size_t segments = line.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            nearest = std::min(nearest, segment_distance(p, line.points[i], line.points[(i + 1) % n]));
        }
    }
    return nearest;
}

}  // namespace path_raster
