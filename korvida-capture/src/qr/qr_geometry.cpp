/*
 * Fits a line to scattered points through their mean, measures how far points stray from a line,
 * and crosses two lines, with degenerate input giving an empty result.
 */
#include "qr/qr_geometry.hpp"

#include <algorithm>

namespace qr {

std::optional<Line> fit_line(std::span<const Point> points) {
    if (points.size() < 2) return std::nullopt;
    Point mean{};
    for (const Point& p : points) mean = mean + p;
    mean = mean * (1.0 / static_cast<double>(points.size()));
    double xx = 0;
    double xy = 0;
    double yy = 0;
    for (const Point& p : points) {
        const Point d = p - mean;
        xx += d.x * d.x;
        xy += d.x * d.y;
        yy += d.y * d.y;
    }
    if (xx + yy <= 0) return std::nullopt;
    // The principal axis of the scatter, at half the angle of (xx - yy, 2 xy).
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    return Line{mean, {std::cos(angle), std::sin(angle)}};
}

double largest_distance(const Line& line, std::span<const Point> points) {
    double largest = 0;
    for (const Point& p : points) largest = std::max(largest, std::abs(cross(line.direction, p - line.through)));
    return largest;
}

std::optional<Point> intersect(const Line& a, const Line& b) {
    const double sine = cross(a.direction, b.direction);
    // Unit directions make the cross product the sine of the angle between the lines, so this also
    // keeps the division below from blowing up.
    if (std::abs(sine) < 0.02) return std::nullopt;
    // Crossing with b's direction cancels the unknown distance along b, leaving t as the distance
    // along a.
    const double t = cross(b.through - a.through, b.direction) / sine;
    return a.through + a.direction * t;
}

}  // namespace qr
