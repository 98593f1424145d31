#pragma once
// Plane geometry of the detector: points as vectors, and straight lines fitted to edge points.
// Lines matter because a camera's perspective keeps them straight, so two fitted edges meet where
// the symbol's own lines meet.

#include <cmath>
#include <optional>
#include <span>

#include "qr/qr_finder.hpp"

namespace qr {

inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
// No need for hypot's care with overflow at pixel distances, and the grouping of finders calls
// this for every triple.
inline double length(Point a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

struct Line {
    Point through;
    Point direction;  // unit length
};

// The least-squares line through the points (the one nearest them all, measured square to it).
// Empty for fewer than two points or all at one place.
std::optional<Line> fit_line(std::span<const Point> points);

// The largest distance of any of the points from the line.
double largest_distance(const Line& line, std::span<const Point> points);

// Where two lines cross. Empty when they are within about a degree of parallel.
std::optional<Point> intersect(const Line& a, const Line& b);

}  // namespace qr
