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

#include "cairo_path.hpp"
#include "path_raster/flatten.hpp"
#include "path_raster/path_raster.hpp"
#include "path_raster/stroke.hpp"
#include "paths.hpp"

namespace {

using path_raster::Contour;
using path_raster::Path;
using path_raster::Point;

struct Grid {
    int width = 0;
    int height = 0;
    std::vector<float> values;  // coverage 0..1, row by row
    float at(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
    double sum() const {
        double total = 0;
        for (const float v : values) total += v;
        return total;
    }
};

Grid scan(const std::vector<Contour>& contours, int width, int height, Point origin = {}) {
    Grid grid{width, height, std::vector<float>(static_cast<std::size_t>(width * height))};
    path_raster::Scanner scanner(contours, origin, width, height);
    for (int y = 0; y < height; ++y) {
        const auto row = scanner.row(y);
        for (std::size_t i = 0; i < row.count; ++i) {
            const auto& span = row.spans[i];
            for (int x = span.begin; x < span.end; ++x)
                grid.values[static_cast<std::size_t>(y * width + x)] = span.value >= 0 ? span.value : row.coverage[x];
        }
    }
    return grid;
}

// --- cairo ---------------------------------------------------------------------------------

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
    path_fixture::draw(cr, path, width);
    cairo_surface_flush(surface);
    Grid grid{w, h, std::vector<float>(static_cast<std::size_t>(w * h))};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            grid.values[static_cast<std::size_t>(y / scale * w + x / scale)] +=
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
            if (diff > d.worst) d = {0, diff, x, y};
        }
    d.mean = total / (static_cast<double>(ours.width) * ours.height);
    return d;
}

// --- shapes --------------------------------------------------------------------------------

Path polyline(std::initializer_list<Point> points, bool closed = false) {
    Path path;
    for (const Point& p : points) path.empty() ? path.move_to(p) : path.line_to(p);
    if (closed) path.close();
    return path;
}

// A freehand-like stroke: jittery points through the uniform Catmull-Rom spline.
Path pen(int count, double radius) {
    std::vector<Point> pts;
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.37;
        pts.push_back({60 + radius * std::cos(t) * (1 + 0.3 * std::sin(5 * t)), 60 + radius * std::sin(1.7 * t)});
    }
    return path_fixture::catmull_rom(pts);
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
    static const std::vector<Shape> table =
        {
            {"pixel aligned square",
             [] {
        Path p;
        p.add_rect(10, 10, 50, 40);
        return p;
             },
             {0, 1, 4}},
            {"fractional rectangle",
             [] {
        Path p;
        p.add_rect(10.3, 12.7, 81.6, 40.2);
        return p;
             },
             {0, 0.5, 3, 7.5}},
                                    {"zero height rectangle",
                                     [] {
        Path p;
        p.add_rect(10.5, 30.25, 70.5, 30.25);
        return p;
                                     },
                                     {2, 6}},
        {"circle",
         [] {
        Path p;
        p.add_circle({50.3, 48.8}, 30.6);
        return p;
         },
         {0, 1, 4, 13}},
        // Wider strokes of it leave a hole in cairo (tested below without cairo).
        {"small circle",
         [] {
        Path p;
        p.add_circle({20.5, 20.2}, 1.3);
        return p;
         },
         {0, 1, 2.5}},
        {"thin ellipse",
         [] {
        Path p;
        p.add_ellipse(5.5, 40.2, 115.1, 47.9);
        return p;
         },
         {0, 2, 9}},
        {"big circle",
         [] {
        Path p;
        p.add_circle({100, 100}, 92.4);
        return p;
         },
         {0, 3}},
        {"rotated square",
         [] {
        return polyline({{60, 8}, {112, 60}, {60, 112}, {8, 60}}, true);
         },
         {0, 2.5}},
        {"pentagram crossing itself",
         [] {
        return star({60, 62}, 50);
         },
         {0, 3}},
        {"zigzag with sharp turns",
         [] {
        return polyline({{10, 100}, {30, 10}, {45, 100}, {52, 15}, {90, 60}, {20, 60}});
         },
         {1, 6, 20}},
        {"line doubling back",
         [] {
        return polyline({{10, 40}, {100, 42}, {20, 45}});
         },
         {3, 10}},
        {"arrow",
         [] {
        return path_fixture::arrow({15, 70}, {105, 30}, 4);
         },
         {2, 4, 8}},
        {"short arrow",
         [] {
        return path_fixture::arrow({40, 40}, {58, 48}, 4);
         },
         {4}},
        {"freehand", [] { return pen(40, 45); }, {1.5, 3, 12}},
        {"one point dot",
         [] {
        return polyline({{30.3, 30.3}, {30.31, 30.31}});
         },
         {0.5, 3, 8}},
        {"hairline diagonal",
         [] {
        return polyline({{3.2, 5.9}, {117.5, 88.1}});
         },
         {0.5, 1}},
        {"runs off every border",
         [] {
        Path p;
        p.add_circle({60, 60}, 70);
        p.add_rect(-20, 30, 140, 70);
        return p;
         },
         {0, 5}},
        {"far outside endpoints",
         [] {
        return polyline({{-1e4, -1e4 + 20}, {1e4, 1e4 + 20}});
         },
         {4}},
        {"tiny closed square thick",
         [] {
        return polyline({{50, 50}, {51.5, 50}, {51.5, 51.5}, {50, 51.5}}, true);
         },
         {12}},
        {"small closed triangle thick",
         [] {
        return polyline({{50, 50}, {56, 52}, {51, 57}}, true);
         },
         {9, 14}},
        };
    return table;
}

constexpr int size = 120;

// The reference is within 1/60 of the exact area (4.25 steps of 255) and rounded to 8 bits (half
// a step); our coverage is the exact area of our flattened outline, whose chords and arcs stray
// up to `tolerance` = 0.05 px inside the true curve, which moves a pixel's coverage by at most
// 0.05 (12.75 steps). Straight-edged shapes agree within the reference's own error. The mean
// bound says that such differences stay confined to the pixels along curved edges.
constexpr double worst_allowed = 4.25 + 0.5 + path_raster::tolerance * 255;
constexpr double mean_allowed = 0.5;

TEST(PathRasterAgainstCairo, CoverageAgreesPixelByPixel) {
    double worst = 0, total_mean = 0;
    int cases = 0;
    for (const Shape& shape : shapes()) {
        for (const double width : shape.widths) {
            const Path path = shape.make();
            const Grid ours = scan(
                width > 0 ? path_raster::stroke_outline(path, width) : path_raster::fill_outline(path), size, size);
            const Grid theirs = cairo_coverage(path, width, size, size);
            const Difference d = compare(ours, theirs);
            const std::string what = shape.name + (width > 0 ? ", stroke " + std::to_string(width) : ", fill");
            EXPECT_LE(d.worst, worst_allowed) << what << " at (" << d.worst_x << ", " << d.worst_y << ")";
            EXPECT_LE(d.mean, mean_allowed) << what;
            std::printf("%-45s mean %.3f worst %.2f at (%d, %d)\n", what.c_str(), d.mean, d.worst, d.worst_x,
                        d.worst_y);
            worst = std::max(worst, d.worst);
            total_mean += d.mean;
            ++cases;
        }
    }
    std::printf("all %d cases: mean %.3f, worst %.2f (steps of 1/255)\n", cases, total_mean / cases, worst);
}

}  // namespace

namespace {

// --- exact areas ---------------------------------------------------------------------------

// Area of a convex polygon inside the pixel square at (x, y), by clipping it to the square.
double area_in_pixel(Contour poly, double x, double y) {
    const auto clip = [&](auto inside, auto cross) {
        Contour out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Point a = poly[i], b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            if (inside(a) != inside(b)) out.push_back(cross(a, b));
        }
        poly = out;
    };
    const auto at_x = [](Point a, Point b, double v) { return Point{v, a.y + (v - a.x) * (b.y - a.y) / (b.x - a.x)}; };
    const auto at_y = [](Point a, Point b, double v) { return Point{a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y), v}; };
    clip([&](Point p) { return p.x >= x; }, [&](Point a, Point b) { return at_x(a, b, x); });
    clip([&](Point p) { return p.x <= x + 1; }, [&](Point a, Point b) { return at_x(a, b, x + 1); });
    clip([&](Point p) { return p.y >= y; }, [&](Point a, Point b) { return at_y(a, b, y); });
    clip([&](Point p) { return p.y <= y + 1; }, [&](Point a, Point b) { return at_y(a, b, y + 1); });
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

Contour regular(Point c, double r, int n, double turn = 0) {
    Contour poly;
    for (int i = 0; i < n; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / n;
        poly.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return poly;
}

Contour reversed(Contour c) {
    std::reverse(c.begin(), c.end());
    return c;
}

// The pentagram's region under the non-zero rule: the inner pentagon and five tips.
std::vector<Contour> pentagram_pieces(Point c, double r) {
    const Contour tips = regular(c, r, 5, -std::numbers::pi / 2);
    const double inner = r * std::cos(2 * std::numbers::pi / 5) / std::cos(std::numbers::pi / 5);
    const Contour pentagon = regular(c, inner, 5, std::numbers::pi / 2);
    std::vector<Contour> pieces{pentagon};
    for (std::size_t i = 0; i < 5; ++i) pieces.push_back({tips[i], pentagon[(i + 2) % 5], pentagon[(i + 3) % 5]});
    return pieces;
}

// The five points of a star joined every second one: its middle is wound twice.
Contour pentagram(Point c, double r) {
    const Contour tips = regular(c, r, 5, -std::numbers::pi / 2);
    return {tips[0], tips[2], tips[4], tips[1], tips[3]};
}

struct ExactCase {
    std::string name;
    std::vector<Contour> contours;  // what the scanner fills
    std::vector<Contour> pieces;    // the same region as disjoint convex polygons
};

// Against the exact area of every pixel, computed by clipping polygons: the only differences
// left are float rounding in the running sums.
TEST(PathRasterExactArea, MatchesClippedPolygonAreas) {
    const Contour square = {{20.3, 20.7}, {90.6, 20.7}, {90.6, 80.2}, {20.3, 80.2}};
    const Contour sliver = {{3.2, 5.4}, {117.5, 88.1}, {117.5, 89.0}, {3.2, 6.3}};
    const Contour triangle = {{10.5, 100.25}, {60.1, 7.7}, {110.9, 70.3}};
    const Contour rotated = {{60, 8}, {112, 60}, {60, 112}, {8, 60}};
    const Contour many = regular({60.3, 59.8}, 13.7, 50);
    const ExactCase cases[] = {
        {"square", {square}, {square}},
        {"sliver", {sliver}, {sliver}},
        {"rotated square", {rotated}, {rotated}},
        {"many vertices in each row", {many}, {many}},
        {"pentagram crossing itself", {pentagram({60, 60}, 50)}, pentagram_pieces({60, 60}, 50)},
        {"same triangle twice", {triangle, triangle}, {triangle}},
        {"square with a hole wound the other way",
         {{{10, 10}, {100, 10}, {100, 100}, {10, 100}},
          reversed({{40.5, 40.5}, {70.5, 40.5}, {70.5, 70.5}, {40.5, 70.5}})},
         {{{10, 10}, {100, 10}, {100, 40.5}, {10, 40.5}},
          {{10, 70.5}, {100, 70.5}, {100, 100}, {10, 100}},
          {{10, 40.5}, {40.5, 40.5}, {40.5, 70.5}, {10, 70.5}},
          {{70.5, 40.5}, {100, 40.5}, {100, 70.5}, {70.5, 70.5}}}},
        {"running off every border",
         {{{-30, 50}, {60, -40}, {150, 50}, {60, 160}}},
         {{{-30, 50}, {60, -40}, {150, 50}, {60, 160}}}},
        // Rows of vertical edges only repeat the row before; these change their edges inside a
        // row and on a row boundary.
        {"steps of vertical edges ending inside rows",
         {{{10.5, 10.25}, {50.5, 10.25}, {50.5, 40.6}, {80.25, 40.6}, {80.25, 95.5}, {10.5, 95.5}}},
         {{{10.5, 10.25}, {50.5, 10.25}, {50.5, 40.6}, {10.5, 40.6}},
          {{10.5, 40.6}, {80.25, 40.6}, {80.25, 95.5}, {10.5, 95.5}}}},
        {"rectangle starting on the row where another ends",
         {{{20.3, 15}, {60.7, 15}, {60.7, 50}, {20.3, 50}}, {{40.2, 50}, {100.9, 50}, {100.9, 90.5}, {40.2, 90.5}}},
         {{{20.3, 15}, {60.7, 15}, {60.7, 50}, {20.3, 50}}, {{40.2, 50}, {100.9, 50}, {100.9, 90.5}, {40.2, 90.5}}}},
    };
    for (const ExactCase& c : cases) {
        const Grid ours = scan(c.contours, size, size);
        double worst = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double exact = 0;
                for (const Contour& piece : c.pieces) exact += area_in_pixel(piece, x, y);
                worst = std::max(worst, std::abs(ours.at(x, y) - exact));
            }
        EXPECT_LT(worst, 1e-4) << c.name;
    }
    // Winding does not matter to the non-zero rule: a clockwise and a counter-clockwise contour
    // give the same coverage.
    EXPECT_EQ(scan({triangle}, size, size).values, scan({reversed(triangle)}, size, size).values);
}

// --- properties ----------------------------------------------------------------------------

TEST(PathRaster, ClippingKeepsEveryVisiblePixel) {
    // A grid that starts inside the shape sees the same pixels as a larger one around it: parts
    // left of the grid still bound the area to their right, parts right of it are dropped.
    const Path path = pen(40, 45);
    for (const double width : {0.0, 6.0}) {
        const auto outline = width > 0 ? path_raster::stroke_outline(path, width) : path_raster::fill_outline(path);
        const Grid whole = scan(outline, size, size);
        const Grid part = scan(outline, 37, 41, {50, 45});
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                ASSERT_NEAR(part.at(x, y), whole.at(x + 50, y + 45), 1e-5) << x << ", " << y << " width " << width;
    }
}

// Rows may be asked for with gaps; a row after a gap must not take the coverage of the row asked
// before it where edges began or ended inside the gap (a row repeats the one before only when its
// vertical edges are the same).
TEST(PathRaster, RowsAskedWithGapsMatchRowsAskedInOrder) {
    // Asked every 7th row: one rectangle starts in the gap after row 14, one ends in the gap
    // after row 21, one lies wholly inside the gap after row 35.
    const std::vector<Contour> shapes = {{{10.5, 5}, {100.5, 5}, {100.5, 115}, {10.5, 115}},
                                         {{30.5, 16.2}, {40.5, 16.2}, {40.5, 60}, {30.5, 60}},
                                         {{60.5, 3}, {70.5, 3}, {70.5, 24.5}, {60.5, 24.5}},
                                         {{80.5, 37.5}, {90.5, 37.5}, {90.5, 40.5}, {80.5, 40.5}}};
    const Grid every = scan(shapes, size, size);
    path_raster::Scanner scanner(shapes, {}, size, size);
    for (int y = 0; y < size; y += 7) {
        const auto row = scanner.row(y);
        std::vector<float> got(size, 0.0f);
        for (std::size_t i = 0; i < row.count; ++i)
            for (int x = row.spans[i].begin; x < row.spans[i].end; ++x)
                got[static_cast<std::size_t>(x)] = row.spans[i].value >= 0 ? row.spans[i].value : row.coverage[x];
        for (int x = 0; x < size; ++x) ASSERT_EQ(got[static_cast<std::size_t>(x)], every.at(x, y)) << x << ", " << y;
    }
}

TEST(PathRaster, HugeCoordinatesDrawTheVisiblePart) {
    const auto line = [](double reach) {
        return path_raster::stroke_outline(polyline({{-reach, -reach + 20}, {reach, reach + 20}}), 4);
    };
    const Grid near = scan(line(200), size, size);
    const Grid far = scan(line(1e9), size, size);
    for (std::size_t i = 0; i < near.values.size(); ++i) ASSERT_NEAR(near.values[i], far.values[i], 1e-3) << i;
    EXPECT_GT(near.sum(), 100);
}

// A circle of radius 1.3 stroked 6 wide is a solid disc of radius 4.3; cairo leaves a hole here.
// Its edge may lie up to the tolerance inside the true one.
TEST(PathRaster, StrokeWiderThanItsLoopIsSolid) {
    Path circle;
    circle.add_circle({20.5, 20.5}, 1.3);
    const Grid g = scan(path_raster::stroke_outline(circle, 6), 40, 40);
    EXPECT_FLOAT_EQ(g.at(20, 20), 1.0f);
    EXPECT_NEAR(g.sum(), std::numbers::pi * 4.3 * 4.3, 2 * std::numbers::pi * 4.3 * path_raster::tolerance);
}

TEST(PathRaster, StrokeAreaIsTheSegmentsSweptByADisc) {
    const double w = 6, h = 3;
    const struct {
        const char* name;
        Path path;
        double area;
    } cases[] = {
        {"segment", polyline({{20, 30}, {90, 52}}), std::hypot(70, 22) * w + std::numbers::pi * h * h},
        {"segment drawn back over itself", polyline({{20, 30}, {90, 30}, {40, 30}}), 70 * w + std::numbers::pi * h * h},
        // Two rectangles overlapping in an h x h square inside the corner, a quarter disc outside.
        {"right angle", polyline({{20, 30}, {80, 30}, {80, 90}}),
         120 * w - h * h + std::numbers::pi * h * h + std::numbers::pi * h * h / 4},
        {"closed square", polyline({{20, 20}, {80, 20}, {80, 80}, {20, 80}}, true),
         4 * 60 * w - 4 * h * h + std::numbers::pi * h * h},
        {"tiny segment", polyline({{50, 50}, {50.01, 50.01}}), std::numbers::pi * h * h},
    };
    for (const auto& c : cases) {
        // Arcs are drawn with chords up to 0.05 px inside the circle.
        const double arcs = 2 * std::numbers::pi * h * path_raster::tolerance;
        EXPECT_NEAR(scan(path_raster::stroke_outline(c.path, w), size, size).sum(), c.area, arcs) << c.name;
    }
}

// Where open subpaths end at the same point only the first keeps its round cap there; the stroke
// must still cover what each subpath stroked on its own covers (the pieces scanned together are
// united). A cap left out twice would take a half disc off; arcs stray up to the tolerance.
TEST(PathRaster, SharedEndsKeepTheirRoundCover) {
    const auto subpaths = [](std::initializer_list<std::initializer_list<Point>> lines) {
        Path path;
        for (const auto& line : lines) {
            path.move_to(*line.begin());
            for (auto p = line.begin() + 1; p != line.end(); ++p) path.line_to(*p);
        }
        return path;
    };
    const struct {
        const char* name;
        Path path;
    } cases[] = {
        {"arrow", path_fixture::arrow({15, 70}, {105, 30}, 6)},
        {"two strokes from one point", subpaths({{{60, 60}, {100, 20}}, {{60, 60}, {100, 100}}})},
        {"three strokes into one point",
         subpaths({{{20, 20}, {60, 60}}, {{100, 30}, {60, 60}}, {{60, 105}, {60, 60}}})},
        {"a line in two pieces", subpaths({{{10, 60}, {60, 62.5}}, {{60, 62.5}, {110, 60}}})},
        {"a subpath that ends where it began", subpaths({{{30, 30}, {90, 40}, {50, 90}, {30, 30}}})},
    };
    for (const auto& c : cases) {
        std::vector<Contour> pieces;
        for (const path_raster::Polyline& line : path_raster::flatten(c.path, path_raster::tolerance)) {
            const std::vector<Contour> alone = path_raster::stroke({line}, 9, path_raster::tolerance);
            pieces.insert(pieces.end(), alone.begin(), alone.end());
        }
        const Grid together = scan(path_raster::stroke_outline(c.path, 9), size, size);
        const Grid united = scan(pieces, size, size);
        for (std::size_t i = 0; i < united.values.size(); ++i)
            ASSERT_NEAR(together.values[i], united.values[i], path_raster::tolerance + 1e-4)
                << c.name << ", pixel " << i;
    }
}

TEST(PathRaster, ZeroLengthSubpathsDrawNothing) {
    for (const Path& path : {polyline({{50, 50}, {50, 50}}), polyline({{50, 50}}, true), polyline({{50, 50}})}) {
        EXPECT_TRUE(path_raster::stroke_outline(path, 8).empty());
        EXPECT_EQ(scan(path_raster::fill_outline(path), size, size).sum(), 0);
    }
}

TEST(PathRaster, FlattenedCurvesStayWithinTheTolerance) {
    const Point p0{10, 80}, p1{30, -40}, p2{90, 170}, p3{110, 20};
    Path path;
    path.move_to(p0);
    path.cubic_to(p1, p2, p3);
    const Contour chords = path_raster::flatten(path, path_raster::tolerance)[0].points;
    EXPECT_GT(chords.size(), 10u);
    const auto distance_to_chords = [&](Point q) {
        double best = 1e9;
        for (std::size_t i = 0; i + 1 < chords.size(); ++i) {
            const Point a = chords[i], b = chords[i + 1];
            const double t = std::clamp(((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) /
                                            ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)),
                                        0.0, 1.0);
            best = std::min(best, std::hypot(q.x - a.x - t * (b.x - a.x), q.y - a.y - t * (b.y - a.y)));
        }
        return best;
    };
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0, u = 1 - t;
        const Point q{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                      u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
        ASSERT_LE(distance_to_chords(q), path_raster::tolerance) << t;
    }
}

TEST(PathRaster, EllipseFollowsTheTrueCurveAtAnySize) {
    for (const double r : {1.0, 40.0, 3000.0}) {
        Path path;
        path.add_ellipse(100 - r, 100 - r / 2, 100 + r, 100 + r / 2);
        const std::vector<path_raster::Polyline> lines = path_raster::flatten(path, 1e-4);
        for (const Point& p : lines[0].points) {
            const double dx = (p.x - 100) / r, dy = (p.y - 100) / (r / 2);
            // Distance from the ellipse, to first order, in pixels of its smaller radius.
            ASSERT_NEAR(std::hypot(dx, dy), 1.0, 0.006 / (r / 2)) << r;
        }
    }
}

}  // namespace
