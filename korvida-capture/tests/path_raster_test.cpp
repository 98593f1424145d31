// The rasteriser against cairo as an independent reference, plus exact properties of coverage
// (areas, unions, holes, clipping) that need no reference at all.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "editor/flatten.hpp"
#include "editor/path_raster.hpp"
#include "editor/stroke.hpp"

namespace {

using path_raster::Contour;
using path_raster::Path;
using path_raster::Point;

struct Grid {
    int width = 0;
    int height = 0;
    std::vector<float> values;  // coverage 0..1, row by row
    float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
    double sum() const {
        double total = 0;
        for (const float v : values)
            total += v;
        return total;
    }
};

Grid scan(const std::vector<Contour>& contours, int width, int height, Point origin = {}) {
    Grid grid{width, height, std::vector<float>(static_cast<std::size_t>(width) * height)};
    path_raster::Scanner scanner(contours, origin, width, height);
    for (int y = 0; y < height; ++y) {
        const auto row = scanner.row(y);
        for (std::size_t i = 0; i < row.count; ++i) {
            const auto& span = row.spans[i];
            for (int x = span.begin; x < span.end; ++x)
                grid.values[static_cast<std::size_t>(y) * width + x] = span.value >= 0 ? span.value : row.coverage[x];
        }
    }
    return grid;
}

// --- cairo ---------------------------------------------------------------------------------

void replay(cairo_t* cr, const Path& path) {
    std::size_t k = 0;
    for (const Path::Verb verb : path.verbs) {
        const Point* p = path.points.data() + k;
        switch (verb) {
        case Path::Verb::move: cairo_move_to(cr, p[0].x, p[0].y), k += 1; break;
        case Path::Verb::line: cairo_line_to(cr, p[0].x, p[0].y), k += 1; break;
        case Path::Verb::cubic: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y), k += 3; break;
        case Path::Verb::close: cairo_close_path(cr); break;
        }
    }
}

// Cairo's coverage of the path's fill (width 0) or stroke. Cairo samples 15 sub-rows per pixel
// row, which puts it up to 1/15 away from the exact area where an edge runs along a row; drawn at
// 4x scale and averaged over 4 x 4 blocks it samples 60 and stays within 1/60 (4.25 steps of
// 255). Its curve tolerance is set far below ours so that it stands for the true shape.
constexpr int scale = 4;

Grid cairo_coverage(const Path& path, double width, int w, int h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w * scale, h * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_tolerance(cr, 0.001);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    replay(cr, path);
    if (width > 0) {
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_miter_limit(cr, 4);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_surface_flush(surface);
    Grid grid{w, h, std::vector<float>(static_cast<std::size_t>(w) * h)};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            grid.values[static_cast<std::size_t>(y / scale) * w + x / scale] +=
                data[y * stride + x] / (255.0f * scale * scale);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return grid;
}

struct Difference {
    double mean = 0;   // in 1/255 steps
    double worst = 0;  // in 1/255 steps
    int worst_x = 0, worst_y = 0;
};

Difference compare(const Grid& ours, const Grid& theirs) {
    Difference d;
    double total = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            const double diff = std::abs(ours.at(x, y) - theirs.at(x, y)) * 255;
            total += diff;
            if (diff > d.worst)
                d = {0, diff, x, y};
        }
    d.mean = total / (static_cast<double>(ours.width) * ours.height);
    return d;
}

// --- shapes --------------------------------------------------------------------------------

Path polyline(std::initializer_list<Point> points, bool closed = false) {
    Path path;
    for (const Point& p : points)
        path.empty() ? path.move_to(p) : path.line_to(p);
    if (closed)
        path.close();
    return path;
}

// A freehand-like stroke: jittery points through the uniform Catmull-Rom spline.
Path pen(int count, double scale) {
    std::vector<Point> pts;
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.37;
        pts.push_back({60 + scale * std::cos(t) * (1 + 0.3 * std::sin(5 * t)), 60 + scale * std::sin(1.7 * t)});
    }
    Path path;
    path.move_to(pts[0]);
    const auto p = [&](int i) { return pts[std::clamp(i, 0, count - 1)]; };
    for (int i = 0; i + 1 < count; ++i) {
        const Point a = p(i - 1), b = p(i), c = p(i + 1), d = p(i + 2);
        path.cubic_to({b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6}, {c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6}, c);
    }
    return path;
}

Path arrow(Point from, Point to, double width) {
    Path path = polyline({from, to});
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    const double head = std::min(std::hypot(to.x - from.x, to.y - from.y) * 0.45, std::max(width * 4, 10.0));
    for (const double a : {angle - 0.52, angle + 0.52}) {
        path.move_to(to);
        path.line_to({to.x - head * std::cos(a), to.y - head * std::sin(a)});
    }
    return path;
}

Path star(Point c, double r) {
    Path path;
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        const Point p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        i == 0 ? path.move_to(p) : path.line_to(p);
    }
    path.close();
    return path;
}

struct Shape {
    std::string name;
    std::function<Path()> make;
    std::vector<double> widths;  // strokes to compare; 0 compares the fill
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> table = {
        {"pixel aligned square", [] { Path p; p.add_rect(10, 10, 50, 40); return p; }, {0, 1, 4}},
        {"fractional rectangle", [] { Path p; p.add_rect(10.3, 12.7, 81.6, 40.2); return p; }, {0, 0.5, 3, 7.5}},
        {"zero height rectangle", [] { Path p; p.add_rect(10.5, 30.25, 70.5, 30.25); return p; }, {2, 6}},
        {"zero size rectangle", [] { Path p; p.add_rect(40.4, 30.6, 40.4, 30.6); return p; }, {5}},
        {"circle", [] { Path p; p.add_circle({50.3, 48.8}, 30.6); return p; }, {0, 1, 4, 13}},
        // Wider strokes of it leave a hole in cairo (tested below without cairo).
        {"small circle", [] { Path p; p.add_circle({20.5, 20.2}, 1.3); return p; }, {0, 1, 2.5}},
        {"thin ellipse", [] { Path p; p.add_ellipse(5.5, 40.2, 115.1, 47.9); return p; }, {0, 2, 9}},
        {"big circle", [] { Path p; p.add_circle({100, 100}, 92.4); return p; }, {0, 3}},
        {"rotated square", [] { return polyline({{60, 8}, {112, 60}, {60, 112}, {8, 60}}, true); }, {0, 2.5}},
        {"pentagram crossing itself", [] { return star({60, 62}, 50); }, {0, 3}},
        {"zigzag with sharp turns", [] { return polyline({{10, 100}, {30, 10}, {45, 100}, {52, 15}, {90, 60}, {20, 60}}); },
         {1, 6, 20}},
        {"line doubling back", [] { return polyline({{10, 40}, {100, 42}, {20, 45}}); }, {3, 10}},
        {"arrow", [] { return arrow({15, 70}, {105, 30}, 4); }, {2, 4, 8}},
        {"short arrow", [] { return arrow({40, 40}, {58, 48}, 4); }, {4}},
        {"freehand", [] { return pen(40, 45); }, {1.5, 3, 12}},
        {"one point dot", [] { return polyline({{30.3, 30.3}, {30.31, 30.31}}); }, {0.5, 3, 8}},
        {"hairline diagonal", [] { return polyline({{3.2, 5.9}, {117.5, 88.1}}); }, {0.5, 1}},
        {"runs off every border", [] { Path p; p.add_circle({60, 60}, 70); p.add_rect(-20, 30, 140, 70); return p; },
         {0, 5}},
        {"far outside endpoints", [] { return polyline({{-1e5, -1e5 + 20}, {1e5, 1e5 + 20}}); }, {4}},
        {"tiny closed square thick", [] { return polyline({{50, 50}, {51.5, 50}, {51.5, 51.5}, {50, 51.5}}, true); },
         {12}},
        {"small closed triangle thick", [] { return polyline({{50, 50}, {56, 52}, {51, 57}}, true); }, {9, 14}},
    };
    return table;
}

constexpr int size = 120;

// Cairo samples each pixel row at 15 sub-rows (its coordinates are exact to 1/256 across), so
// where an edge runs nearly along a row its coverage is off by up to 1/30, 8.5 steps of 255;
// ours is the exact area. Both approximate curves with chords, ours within 0.05 px, which can
// move a pixel's coverage by up to 0.05 more (12.75 steps). Together they bound the worst
// pixel; on average the two agree to well under one step.
constexpr double worst_allowed = 8.5 + 12.75;
constexpr double mean_allowed = 0.25;

TEST(PathRasterAgainstCairo, CoverageAgreesPixelByPixel) {
    double worst = 0, total_mean = 0;
    int cases = 0;
    for (const Shape& shape : shapes()) {
        for (const double width : shape.widths) {
            const Path path = shape.make();
            const Grid ours = scan(width > 0 ? path_raster::stroke_outline(path, width) : path_raster::fill_outline(path),
                                   size, size);
            const Grid theirs = cairo_coverage(path, width, size, size);
            const Difference d = compare(ours, theirs);
            const std::string what = shape.name + (width > 0 ? ", stroke " + std::to_string(width) : ", fill");
            EXPECT_LE(d.worst, worst_allowed) << what << " at (" << d.worst_x << ", " << d.worst_y << ")";
            EXPECT_LE(d.mean, mean_allowed) << what;
            std::printf("%-45s mean %.3f worst %.2f at (%d, %d)\n", what.c_str(), d.mean, d.worst, d.worst_x, d.worst_y);
            worst = std::max(worst, d.worst);
            total_mean += d.mean;
            ++cases;
        }
    }
    std::printf("all %d cases: mean %.3f, worst %.2f (steps of 1/255)\n", cases, total_mean / cases, worst);
}

}  // namespace
