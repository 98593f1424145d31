#pragma once
// Vector paths in pixel units: subpaths of straight lines and cubic Béziers, with rectangles,
// ellipses and circles added as closed subpaths. Coordinates are not checked; a path with a
// non-finite point has no bounds and draws nothing.

#include <cstdint>
#include <optional>
#include <vector>

namespace path_raster {

struct Point {
    double x = 0;
    double y = 0;
};

struct Bounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct Path {
    enum class Verb : std::uint8_t { move, line, cubic, close };

    std::vector<Verb> verbs;
    std::vector<Point> points;  // one per move and line, three per cubic, none per close

    // A line or cubic with no subpath open starts one at the end of the previous subpath, or at
    // its own start point when there is none (line_to then acts as move_to).
    void move_to(Point p);
    void line_to(Point p);
    void cubic_to(Point c1, Point c2, Point p);
    // Closes the open subpath; a subpath of one point that is closed strokes as a dot.
    void close();

    // Closed subpaths, clockwise on screen. Zero width or height is allowed; the ellipse is made
    // of cubic arcs within 0.005 px of the true curve whatever its size.
    void add_rect(double left, double top, double right, double bottom);
    void add_ellipse(double left, double top, double right, double bottom);
    void add_circle(Point centre, double radius);

    bool empty() const { return verbs.empty(); }
};

// The box around every point of the path, control points included; nothing for an empty path
// or one with a non-finite coordinate.
std::optional<Bounds> bounds(const Path& path);

}  // namespace path_raster
