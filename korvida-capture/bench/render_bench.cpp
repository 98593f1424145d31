// Rendering a 4K document against the one cost it cannot avoid: copying the base image.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "editor/document.hpp"
#include "editor/step.hpp"
#include "shapes.hpp"

namespace {

using document::Item;
using document::Point;
using document::Tool;

constexpr std::uint32_t width = 3840, height = 2160;

// Base image for the full-size benchmarks. Every pixel is opaque and the colour varies along both
// axes, so the picture is not one flat fill.
image::Image screenshot() {
    image::Image img = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = img.pixels.data() + image::offset(img, x, y);
            // The xor keeps its low 8 bits, so red repeats every 256 pixels. The divisors keep the
            // other two channels within a byte: 3839 / 16 and 2159 / 9 both give 239.
            p[0] = static_cast<std::uint8_t>(x ^ y), p[1] = static_cast<std::uint8_t>(x / 16),
            p[2] = static_cast<std::uint8_t>(y / 9);
            p[3] = 255;
        }
    return img;
}

using mark_fixture::shape;

// The two corners of the box that step_box returns for the centre become the item's points. The
// arrow tool is only a way to get an item from shape: the content set below replaces it with the
// number.
document::Item step(float x, float y, std::uint32_t number, document::Colour colour) {
    const document::Box box = document::step_box({x, y}, 8);
    document::Item item = shape(Tool::arrow, {box.min, box.max}, 8, colour);
    item.content = document::Step{number};
    return item;
}

// Twenty marks of every kind, of the sizes people draw on a 4K screenshot, and two blurred
// regions: arrows, rectangles (one filled), ellipses (one filled), lines, pen strokes, highlighter
// bands (straight and freehand) and numbered steps.
document::Document annotated() {
    document::Document doc(screenshot());
    const document::Colour red{230, 40, 40, 255}, blue{40, 90, 230, 255}, yellow{250, 210, 30, 128};
    const document::Colour marker{255, 221, 0, 255};
    // The float counter feeds the coordinates without casts and is exact for such small integers.
    // For i = 2 the arrow runs from (2400, 310) to (2770, 370).
    for (float i = 0; i < 3; ++i) {
        const float x = 200.0f + 1100 * i, y = 150.0f + 80 * i;
        doc.add(shape(Tool::arrow, {{x, y}, {x + 250 + 60 * i, y + 200 - 70 * i}}, 6, red));
    }
    for (float i = 0; i < 3; ++i) {
        const float x = 300.0f + 1150 * i, y = 700;
        // Only the middle rectangle is filled, in the yellow whose alpha is 128, so the set has a
        // translucent fill beside opaque outlines.
        doc.add(shape(Tool::rect, {{x, y}, {x + 420 + 50 * i, y + 260}}, 4, i == 1 ? yellow : blue, i == 1));
    }
    for (float i = 0; i < 2; ++i) {
        const float x = 500.0f + 1600 * i, y = 1150;
        doc.add(shape(Tool::ellipse, {{x, y}, {x + 380, y + 240}}, 5, i == 1 ? yellow : red, i == 1));
    }
    for (float i = 0; i < 2; ++i) {
        const float x = 250.0f + 1800 * i, y = 1550;
        doc.add(shape(Tool::line, {{x, y}, {x + 600, y + 40.5f * i}}, 3, blue));
    }
    for (float i = 0; i < 3; ++i) {
        std::vector<Point> points;
        for (int k = 0; k < 150; ++k) {
            // t runs from 0 to 8.94, which carries the stroke about 358 pixels to the right while
            // the sines bend it; i shifts the phase, so the three strokes differ in shape.
            const float t = static_cast<float>(k) * 0.06f;
            points.push_back({350.0f + 1100 * i + 40 * t + 25 * std::sin(3 * t), 1800.0f + 90 * std::sin(t + i)});
        }
        doc.add(shape(Tool::pen, std::move(points), 5, red));
    }
    doc.add(shape(Tool::highlight, {{400, 560}, {1500, 560}}, 8, marker));
    doc.add(shape(Tool::highlight, {{2000, 1450}, {3400, 1480}}, 8, marker));
    std::vector<Point> freehand;
    for (int k = 0; k < 200; ++k) {
        const float t = static_cast<float>(k) * 0.05f;
        freehand.push_back({1300.0f + 90 * t, 2000.0f + 40 * std::sin(2 * t)});
    }
    doc.add(shape(Tool::highlight, std::move(freehand), 8, marker));
    for (std::uint32_t n = 1; n <= 4; ++n) doc.add(step(180.0f + 900 * static_cast<float>(n), 460, n, red));
    // The blurs must stay the last items added: render_vector_marks_only cuts the list after the
    // 20 marks before them (3 + 3 + 2 + 2 + 3 + 3 + 4). The first region, (2600, 300) to (3200,
    // 700), lies over the third step and the end of the third arrow.
    for (const Point at : {Point{2600, 300}, Point{900, 1350}}) {
        Item blur = shape(Tool::blur, {at, {at.x + 600, at.y + 400}}, 4, red);
        blur.blur = 15;
        doc.add(std::move(blur));
    }
    return doc;
}

// The baseline for the render times. The source is built before the loop, so an iteration pays for
// allocating, copying and freeing one image.
void copy(benchmark::State& state) {
    const image::Image base = screenshot();
    for (auto _ : state) {
        image::Image flat = base;
        benchmark::DoNotOptimize(flat.pixels.data());
    }
}

void render(benchmark::State& state) {
    const document::Document doc = annotated();
    for (auto _ : state) {
        image::Image flat = doc.render();
        benchmark::DoNotOptimize(flat.pixels.data());
    }
}

void render_vector_marks_only(benchmark::State& state) {
    document::Document doc = annotated();
    // Drops the two blurs at the end of the list, so the gap between this time and that of render
    // is what the blurs cost.
    doc.current.items.resize(20);
    for (auto _ : state) {
        image::Image flat = doc.render();
        benchmark::DoNotOptimize(flat.pixels.data());
    }
}

// The target is a whole render within 4 x the copy, measured in the same run.
// Marks whose geometry is extreme (a width of 1e38, coordinates of 1e30, a pen stroke that leaves
// the image a hundred times) on a small image: their cost must follow the image, not the geometry.
document::Document extreme() {
    image::Image small = image::blank(32, 61);
    std::fill(small.pixels.begin(), small.pixels.end(), std::uint8_t{255});
    document::Document doc(std::move(small));
    const document::Colour red{230, 40, 40, 255};
    std::vector<Point> zigzag;
    // x jumps between 2 and 30 while y climbs a row per point and wraps from 59 to 0, so every
    // point lies inside the 32 x 61 image and only the width is extreme.
    for (int k = 0; k < 200; ++k) zigzag.push_back({k % 2 ? 30.0f : 2.0f, static_cast<float>(k % 60)});
    doc.add(shape(Tool::pen, zigzag, 1e38f, red));
    // Each of these values fits a float, whose largest is about 3.4e38, but the square of 1e30
    // does not and becomes infinity in float arithmetic.
    doc.add(shape(Tool::line, {{-1e30f, 30}, {1e30f, 31}}, 1e30f, red));
    std::vector<Point> wandering;
    // Even points return to (16, 30) inside the image and odd ones lie up to about 2e27 away, so
    // each of the 199 segments crosses the image's edge.
    for (int k = 0; k < 200; ++k)
        wandering.push_back(k % 2 ? Point{1e25f, 1e25f * static_cast<float>(k)} : Point{16, 30});
    doc.add(shape(Tool::pen, wandering, 12, red));
    doc.add(shape(Tool::ellipse, {{-1e30f, -1e30f}, {1e30f, 1e30f}}, 1e20f, red, true));
    return doc;
}

void render_extreme(benchmark::State& state) {
    const document::Document doc = extreme();
    for (auto _ : state) benchmark::DoNotOptimize(doc.render());
}

// The names repeat figures set above (20 marks, 2 blurs, 4 extreme marks, 32x61), so a change to
// those documents needs a change here.
BENCHMARK(copy)->Name("copy_base_image")->Unit(benchmark::kMillisecond);
BENCHMARK(render)->Name("render_20_marks_2_blurs")->Unit(benchmark::kMillisecond);
BENCHMARK(render_vector_marks_only)->Name("render_20_marks")->Unit(benchmark::kMillisecond);
BENCHMARK(render_extreme)->Name("render_4_extreme_marks_32x61")->Unit(benchmark::kMillisecond);

}  // namespace
