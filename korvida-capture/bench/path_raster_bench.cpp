// Rasteriser throughput against cairo: the same fills and strokes into an 8-bit coverage mask.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cairo_path.hpp"
#include "path_raster/path_raster.hpp"
#include "paths.hpp"

namespace {

using path_raster::Path;
using path_raster::Point;

// Both rasterisers use this target size. The scene nearly fits it: the fourth ellipse reaches y =
// 300 + 820 = 1120 and is cut off at the bottom edge.
constexpr int width = 1920, height = 1080;

struct Item {
    Path path;
    double width;  // 0 fills
};

// Bits that scene() tests with &, so they can be combined; everything is 1 + 2 + 4 + 8. They also
// travel as the integer benchmark argument.
enum Kind { arrows = 1, outlines = 2, fills = 4, freehand = 8, everything = 15 };

// What annotations look like: arrows, outlines, filled shapes and freehand strokes.
std::vector<Item> scene(int kinds) {
    std::vector<Item> items;
    // Each round moves the group 400 right and 60 down. With every kind chosen a round adds five
    // items, 20 in all.
    for (int i = 0; i < 4; ++i) {
        const double x = 150 + 400 * i, y = 120 + 60 * i;
        // The slope varies with i: the end lies 180 below the start, then 90 below, level with it,
        // and 90 above.
        if (kinds & arrows) items.push_back({path_fixture::arrow({x, y}, {x + 300, y + 180 - 90 * i}, 4), 4});
        Path rect;
        rect.add_rect(x + 10.5, y + 300.5, x + 330.2, y + 520.7);
        Path ellipse;
        ellipse.add_ellipse(x + 40, y + 560, x + 280, y + 820);
        if (kinds & outlines) {
            items.push_back({rect, 3});
            items.push_back({ellipse, 6});
        }
        if (kinds & fills) items.push_back({ellipse, 0});
        std::vector<Point> pts;
        for (int k = 0; k < 120; ++k) {
            const double t = k * 0.1;
            // Horizontal speed is 25 + 90 cos(3t), which turns negative in places, so the stroke
            // doubles back on itself instead of only running rightwards.
            pts.push_back({x + 20 + 25 * t + 30 * std::sin(3 * t), y + 150 + 60 * std::sin(t + i)});
        }
        if (kinds & freehand) items.push_back({path_fixture::catmull_rom(pts), 2.0 + 2 * i});
    }
    return items;
}

void ours(benchmark::State& state) {
    const std::vector<Item> items = scene(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height);
    for (auto _ : state) {
        for (const Item& item : items) {
            // Built inside the timed loop, so the result covers making the outline as well as
            // scanning it.
            const auto outline = item.width > 0 ? path_raster::stroke_outline(item.path, item.width)
                                                : path_raster::fill_outline(item.path);
            path_raster::Scanner scanner(outline, {0, 0}, width, height);
            // Only the rows of the padded bounds, as a drawing would.
            const auto box = path_raster::bounds(item.path);
            // The bounds are those of the bare path, so the full stroke width is added on each
            // side. For the fourth ellipse, width 6, rows run from 860 - 6 - 2 = 852 to min(1080,
            // 1129) = 1080, exclusive.
            const int top = std::max(0, static_cast<int>(box->top - item.width - 2));
            const int bottom = std::min(height, static_cast<int>(box->bottom + item.width + 3));
            for (int y = top; y < bottom; ++y) {
                const auto row = scanner.row(y);
                std::uint8_t* out = mask.data() + static_cast<std::size_t>(y) * width;
                for (std::size_t i = 0; i < row.count; ++i) {
                    const auto& span = row.spans[i];
                    if (span.value >= 1) {
                        std::memset(out + span.begin, 255, static_cast<std::size_t>(span.end - span.begin));
                    } else if (span.value >= 0) {
                        // One partial value for the whole span, rounded to nearest: 0.5 gives 128.
                        // Taking the maximum keeps stronger coverage left by earlier items.
                        const auto v = static_cast<std::uint8_t>(span.value * 255 + 0.5f);
                        for (int x = span.begin; x < span.end; ++x) out[x] = std::max(out[x], v);
                    } else {
                        // A negative value means the span has no single coverage; each pixel's is
                        // read from row.coverage, indexed by x in the row, not from the span's
                        // start.
                        for (int x = span.begin; x < span.end; ++x)
                            out[x] = std::max(out[x], static_cast<std::uint8_t>(row.coverage[x] * 255 + 0.5f));
                    }
                }
            }
        }
        benchmark::DoNotOptimize(mask.data());
    }
    // Counts paths, not pixels, so rates of different kinds reflect different amounts of work per
    // item.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}

void cairo(benchmark::State& state) {
    const std::vector<Item> items = scene(static_cast<int>(state.range(0)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(surface);
    // The same curve accuracy as ours (cairo's default is 0.1 px).
    cairo_set_tolerance(cr, path_raster::tolerance);
    for (auto _ : state) {
        for (const Item& item : items) path_fixture::draw(cr, item.path, item.width);
        // Completes pending drawing before the pixel data is accessed, and keeps that cost inside
        // the timing.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Arguments: everything, then arrows, outlines, fills and freehand strokes alone.
BENCHMARK(ours)
    ->Name("ours")
    ->Arg(everything)
    ->Arg(arrows)
    ->Arg(outlines)
    ->Arg(fills)
    ->Arg(freehand)
    ->Unit(benchmark::kMicrosecond);
// Keep these arguments the same as those of ours, or a row loses its counterpart.
BENCHMARK(cairo)
    ->Name("cairo")
    ->Arg(everything)
    ->Arg(arrows)
    ->Arg(outlines)
    ->Arg(fills)
    ->Arg(freehand)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
