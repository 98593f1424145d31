// The marks added to the first ten tools (numbered steps and the highlighter), drawn by our
// rasteriser and compositing, against cairo drawing the same layers; and the highlighter's rule
// that a stroke crossing itself is no darker where it crosses.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cairo_path.hpp"
#include "editor/document.hpp"
#include "editor/layers.hpp"
#include "editor/sizes.hpp"
#include "editor/step.hpp"
#include "shapes.hpp"

namespace {

using document::Item;
using document::Point;
using document::Size;
using document::Tool;

constexpr int side = 140;
constexpr std::uint8_t paper[4] = {236, 240, 241, 255};

image::Image page() {
    image::Image img = image::blank(side, side);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4)
        std::copy(paper, paper + 4, img.pixels.begin() + static_cast<std::ptrdiff_t>(i));
    return img;
}

image::Image ours(const Item& item) {
    document::Document doc(page());
    doc.add(item);
    return doc.render();
}

// Cairo's coverage of a path's fill (width 0) or stroke, drawn at 4x and averaged over 4 x 4
// blocks as in the rasteriser's own comparison, so that it stands for the exact area.
constexpr int scale = 4;

std::vector<double> cairo_coverage(const path_raster::Path& path, double width) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, side * scale, side * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_tolerance(cr, 0.001);
    path_fixture::draw(cr, path, width);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<double> coverage(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side * scale; ++y)
        for (int x = 0; x < side * scale; ++x)
            coverage[static_cast<std::size_t>(y / scale * side + x / scale)] +=
                data[y * stride + x] / (255.0 * scale * scale);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return coverage;
}

// The page with each layer laid over it in exact arithmetic: the stroke over the fill within the
// layer (coverage k = s + f (1 - alpha s)), then the layer over the page.
image::Image cairo_reference(const Item& item) {
    std::vector<double> colour(static_cast<std::size_t>(side) * side * 3);
    for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = paper[i % 3];
    for (const document::Layer& layer : document::layers(item)) {
        const std::vector<double> s = cairo_coverage(layer.path, std::max(layer.width, 0.5f));
        const std::vector<double> f = layer.fill ? cairo_coverage(layer.path, 0) : std::vector<double>(s.size());
        const double alpha = layer.colour[3] / 255.0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double a = alpha * (s[i] + f[i] * (1 - alpha * s[i]));
            for (std::size_t c = 0; c < 3; ++c) colour[i * 3 + c] = layer.colour[c] * a + colour[i * 3 + c] * (1 - a);
        }
    }
    image::Image out = page();
    for (std::size_t i = 0; i < colour.size(); ++i)
        out.pixels[i / 3 * 4 + i % 3] = static_cast<std::uint8_t>(std::lround(colour[i]));
    return out;
}

// The rasteriser's own bounds against cairo (the reference's sampling error, 8-bit rounding and
// the flattening tolerance), plus one step for our premultiplied 8-bit canvas.
constexpr double worst_allowed = 4.25 + 0.5 + 0.05 * 255 + 1;
constexpr double mean_allowed = 0.5;

Item step(Point centre, std::uint32_t number, Size size, document::Colour colour) {
    const float width = document::row(size).width;
    const document::Box box = document::step_box(centre, width);
    Item item;
    item.points = {box.min, box.max};
    item.content = document::Step{number};
    item.colour = colour;
    item.width = width;
    return item;
}

Item highlight(std::vector<Point> points, Size size, document::Colour colour = {255, 221, 0, 255}) {
    return mark_fixture::shape(Tool::highlight, std::move(points), document::row(size).width, colour);
}

std::vector<Point> loop() {
    std::vector<Point> points;
    for (int k = 0; k <= 40; ++k) {
        const double t = k * 0.2;
        points.push_back({static_cast<float>(70 + 45 * std::sin(t)), static_cast<float>(70 + 30 * std::sin(2 * t))});
    }
    return points;
}

TEST(NewMarksAgainstCairo, EveryKindAndSizeAgreesPixelByPixel) {
    const document::Colour red{218, 51, 57, 255}, teal{0, 125, 126, 255}, faint{20, 30, 40, 140};
    struct Case {
        std::string name;
        Item item;
    };
    std::vector<Case> cases;
    for (const Size size : {Size::small, Size::medium, Size::large}) {
        const std::string at = " at size " + std::to_string(static_cast<int>(size));
        for (const std::uint32_t number : {1u, 4u, 7u, 10u, 38u, 256u})
            cases.push_back({"step " + std::to_string(number) + at, step({70.3f, 69.6f}, number, size, red)});
        cases.push_back({"translucent step 9" + at, step({60, 60}, 9, size, faint)});
        cases.push_back({"straight highlight" + at, highlight({{12, 30.5f}, {128, 44}}, size)});
        cases.push_back({"freehand highlight crossing itself" + at, highlight(loop(), size, teal)});
    }
    for (const Case& c : cases) {
        const image::Image mine = ours(c.item), theirs = cairo_reference(c.item);
        double worst = 0, total = 0;
        int worst_at = 0;
        for (std::size_t i = 0; i < mine.pixels.size(); ++i) {
            const double d = std::abs(mine.pixels[i] - theirs.pixels[i]);
            total += d;
            if (d > worst) worst = d, worst_at = static_cast<int>(i / 4);
        }
        const double mean = total / static_cast<double>(mine.pixels.size());
        EXPECT_LE(worst, worst_allowed) << c.name << " at (" << worst_at % side << ", " << worst_at / side << ")";
        EXPECT_LE(mean, mean_allowed) << c.name;
        EXPECT_NE(mine.pixels, page().pixels) << c.name << " drew nothing";
        std::printf("%-42s mean %.3f worst %.0f\n", c.name.c_str(), mean, worst);
    }
}

const std::uint8_t* px(const image::Image& img, std::uint32_t x, std::uint32_t y) {
    return img.pixels.data() + image::offset(img, x, y);
}

// Coverage, not alpha, accumulates within one stroke: where the figure-of-eight crosses itself
// (its middle, 70, 70) the band is the colour of any other solid part of it. Two strokes laid
// over each other do darken, which shows the comparison can tell.
TEST(Highlight, ACrossingOfOneStrokeIsNoDarker) {
    const Item eight = highlight(loop(), Size::large, {0, 90, 200, 255});
    const image::Image once = ours(eight);
    const std::uint8_t* crossing = px(once, 70, 70);
    const std::uint8_t* plain = px(once, 115, 70);  // the band's right-hand turn, crossed by nothing
    EXPECT_EQ(std::vector<std::uint8_t>(crossing, crossing + 4), std::vector<std::uint8_t>(plain, plain + 4));
    EXPECT_NE(std::vector<std::uint8_t>(crossing, crossing + 3), std::vector<std::uint8_t>(paper, paper + 3));

    document::Document twice(page());
    twice.add(eight);
    twice.add(eight);
    const image::Image doubled = twice.render();
    EXPECT_LT(px(doubled, 70, 70)[0], crossing[0] - 10);
}

// On a transparent image the band shows its own alpha and extent: 40 % of the colour's alpha,
// three widths across.
TEST(Highlight, IsAFortyPercentBandThreeWidthsAcross) {
    for (const Size size : {Size::small, Size::medium, Size::large}) {
        document::Document doc(image::blank(60, 60));
        doc.add(highlight({{10, 30}, {50, 30}}, size));
        const image::Image out = doc.render();
        const float band = 3 * document::row(size).width;
        EXPECT_EQ(px(out, 30, 30)[3], 102) << static_cast<int>(size);
        int rows = 0;
        for (std::uint32_t y = 0; y < 60; ++y) rows += px(out, 30, y)[3] == 102;
        EXPECT_EQ(rows, static_cast<int>(band)) << static_cast<int>(size);
    }
}

}  // namespace
