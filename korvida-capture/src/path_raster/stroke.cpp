#include "path_raster/stroke.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace path_raster {

// Each subpath becomes its two offset sides joined by round caps (or, closed, two loops). At a
// vertex the outer side turns along an arc around the vertex (at a slight bend, the corner of
// the offset lines, within the tolerance of the arc); the inner side cuts the corner where the
// offset lines cross or, when the segments are too short for that, goes through the vertex
// itself. Read as a sum of oriented loops, such a contour is every segment's rectangle, every
// outer arc's pie slice and every cap, all wound the same way, plus (for cut inner corners)
// small opposite quadrilaterals that lie inside two of those rectangles: the winding number is
// non-zero exactly on the stroke, with no seams between the pieces.
//
// The stroke of an open subpath holds the whole disc around each of its ends, so where another
// open subpath ends at exactly the same point its cap there adds nothing and is left out (the
// earlier subpath keeps its cap, the later ones end square). An arrow's head strokes start at the
// tip of its shaft: this removes two of the three arcs crowded there, which are most of the
// rasteriser's work on an arrow.

namespace {

constexpr double pi = std::numbers::pi;

struct Vec {
    double x, y;
};

Vec operator*(double k, Vec v) { return {k * v.x, k * v.y}; }
Point at(Point p, Vec v) { return {p.x + v.x, p.y + v.y}; }

struct Segment {
    Vec dir;     // unit direction
    Vec normal;  // dir turned a quarter, (-dir.y, dir.x); side A is +normal, side B -normal
    double length;
};

class Stroker {
public:
    Stroker(double half_width, double tolerance) : half_(half_width), tolerance_(tolerance) {
        // Angle per chord that keeps a chord within `tolerance` of an arc of this radius.
        const double cosine = 1 - std::min(tolerance / half_width, 1.0);
        step_ = std::max(2 * std::acos(cosine), 1e-3);
    }

    void add(const Polyline& line, std::vector<Contour>& out);

private:
    // True when an earlier open subpath already ends at p, and so covers the disc a cap at p
    // would add; otherwise p is remembered as an end.
    bool covered_end(Point p);

    // Points of the arc around `centre` from centre + from, turning by `sweep` radians (negative
    // is counter-clockwise on screen), the start excluded.
    void arc(Contour& out, Point centre, Vec from, double sweep) const;
    // The turn at `vertex` where segment `in` meets `out` (in path order): forwards along side
    // A from in's offset point to out's, backwards along side B from out's to in's.
    void join(Contour& c, Point vertex, const Segment& in, const Segment& out, bool side_a) const;

    double half_;
    double tolerance_;
    double step_;
    std::vector<Point> points_;
    std::vector<Segment> segments_;
    std::vector<Point> ends_;  // ends of the open subpaths stroked so far, with their caps
};

bool Stroker::covered_end(Point p) {
    if (std::any_of(ends_.begin(), ends_.end(), [&](Point e) { return e.x == p.x && e.y == p.y; })) return true;
    ends_.push_back(p);
    return false;
}

void Stroker::arc(Contour& out, Point centre, Vec from, double sweep) const {
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / step_)));
    for (int i = 1; i <= n; ++i) {
        const double a = sweep * i / n, c = std::cos(a), s = std::sin(a);
        out.push_back(at(centre, {from.x * c - from.y * s, from.x * s + from.y * c}));
    }
}

void Stroker::join(Contour& c, Point vertex, const Segment& in, const Segment& out, bool side_a) const {
    const double cross = in.dir.x * out.dir.y - in.dir.y * out.dir.x;
    const double dot = in.dir.x * out.dir.x + in.dir.y * out.dir.y;
    if (cross == 0 && dot > 0) return;  // straight on: the offset segments meet
    const double side = side_a ? half_ : -half_;
    const Vec from = side_a ? half_ * in.normal : -half_ * out.normal;
    const Vec to = side_a ? half_ * out.normal : -half_ * in.normal;
    // Where the two offset lines of this side meet.
    const auto meet = [&] {
        const double k = side / (1 + dot);
        return at(vertex, {k * (in.normal.x + out.normal.x), k * (in.normal.y + out.normal.y)});
    };
    // Side A is outside a turn with negative cross; a full reversal is given to side A, whose arc
    // then passes in front of the vertex like a cap.
    const bool a_outer = cross < 0 || (cross == 0 && dot < 0);
    if (a_outer == side_a) {
        // A slight bend: the corner of the offset lines lies within the tolerance outside the
        // arc, and one point does instead of two.
        if (dot > 0 && half_ * (1 / std::sqrt((1 + dot) / 2) - 1) <= tolerance_) {
            c.back() = meet();
            return;
        }
        const double turn = cross == 0 ? -pi : std::atan2(cross, dot);
        arc(c, vertex, from, side_a ? turn : -turn);
        return;
    }
    // Inside the turn the offset segments overlap. When each reaches past the other's offset
    // point and past their crossing, the crossing is the exact corner; otherwise go through
    // the vertex.
    const double reach = half_ * std::abs(cross) * std::max(1.0, 1 / (1 + dot));
    if (dot > -1 && reach <= std::min(in.length, out.length)) {
        c.back() = meet();
        return;
    }
    c.push_back(vertex);
    c.push_back(at(vertex, to));
}

void Stroker::add(const Polyline& line, std::vector<Contour>& out) {
    points_.clear();
    for (const Point& p : line.points)
        if (points_.empty() || p.x != points_.back().x || p.y != points_.back().y) points_.push_back(p);
    if (line.closed && points_.size() > 1 && points_.back().x == points_[0].x && points_.back().y == points_[0].y)
        points_.pop_back();
    if (points_.size() < 2) return;

    const std::size_t n = points_.size();
    const std::size_t count = line.closed ? n : n - 1;
    segments_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Point a = points_[i], b = points_[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        const Vec dir{dx / length, dy / length};
        segments_.push_back({dir, {-dir.y, dir.x}, length});
    }

    if (line.closed) {
        // Two loops: side A forwards, side B backwards; each vertex joined, the first one too.
        Contour a, b;
        for (std::size_t i = 0; i < count; ++i) {
            const Point v = points_[(i + 1) % n];
            a.push_back(at(v, half_ * segments_[i].normal));
            join(a, v, segments_[i], segments_[(i + 1) % count], true);
        }
        for (std::size_t k = count; k-- > 0;) {
            const Point v = points_[k];
            const Segment& in = segments_[(k + count - 1) % count];
            b.push_back(at(v, -half_ * segments_[k].normal));
            join(b, v, in, segments_[k], false);
        }
        out.push_back(std::move(a));
        out.push_back(std::move(b));
        return;
    }

    // A square end is the straight line between the two sides' points at that end.
    const bool start_cap = !covered_end(points_[0]);
    const bool end_cap = !covered_end(points_[n - 1]);
    Contour c{at(points_[0], half_ * segments_[0].normal)};
    for (std::size_t i = 0; i < count; ++i) {
        const Point v = points_[i + 1];
        c.push_back(at(v, half_ * segments_[i].normal));
        if (i + 1 < count) join(c, v, segments_[i], segments_[i + 1], true);
    }
    if (end_cap) arc(c, points_[n - 1], half_ * segments_[count - 1].normal, -pi);
    else c.push_back(at(points_[n - 1], -half_ * segments_[count - 1].normal));
    for (std::size_t k = count; k-- > 0;) {
        const Point v = points_[k];
        c.push_back(at(v, -half_ * segments_[k].normal));
        if (k > 0) join(c, v, segments_[k - 1], segments_[k], false);
    }
    if (start_cap) {
        arc(c, points_[0], -half_ * segments_[0].normal, -pi);
        c.pop_back();  // the cap ends where the contour began
    }
    out.push_back(std::move(c));
}

}  // namespace

std::vector<Contour> stroke(const std::vector<Polyline>& lines, double width, double tolerance) {
    std::vector<Contour> contours;
    if (!(width > 0)) return contours;
    Stroker stroker(width / 2, tolerance);
    for (const Polyline& line : lines) stroker.add(line, contours);
    return contours;
}

}  // namespace path_raster
