// draw_path's canvas and the source-over rule by which everything is laid over the image.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "editor/composite.hpp"
#include "editor/draw_path.hpp"

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// The target is taken by value and composite_over writes into that copy, so the constant case
// tables can be passed in directly and the result comes back as a new pixel.
Pixel over(Pixel d, Pixel s) {
    document::composite_over(d.data(), s.data());
    return d;
}

// Expected bytes are the formula's values cut off, not rounded: an alpha of 191.75 gives 191 and a
// blue of 84.8 gives 84. A change to rounding would fail here.
TEST(CompositeOver, FollowsTheFormulaWithItsShortcuts) {
    const struct {
        const char* name;
        Pixel d, s, expected;
    } cases[] = {
        {"transparent source leaves the target", {9, 8, 7, 200}, {255, 255, 255, 0}, {9, 8, 7, 200}},
        {"opaque source replaces it", {9, 8, 7, 200}, {1, 2, 3, 255}, {1, 2, 3, 255}},
        {"over transparent keeps the source", {0, 0, 0, 0}, {200, 100, 50, 77}, {200, 100, 50, 77}},
        // alpha 128 + 128 x 127/255 = 191.75; red 255 x 128 x 255 / 48896 = 170.2; blue 84.8.
        {"half over half", {0, 0, 255, 128}, {255, 0, 0, 128}, {170, 0, 84, 191}},
        // Over an opaque pixel: (200 x 100 + 10 x 155) / 255 = 84.5, 10 x 155 / 255 = 6.1.
        {"over opaque", {10, 10, 10, 255}, {200, 0, 0, 100}, {84, 6, 6, 255}},
        // 5/255 + 1 - 5/255 evaluated in floating point comes out just below 1.
        {"faint source keeps an opaque target opaque", {100, 100, 100, 255}, {0, 0, 0, 5}, {98, 98, 98, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(over(c.d, c.s), c.expected) << c.name;
}

// Walks all 256 source alphas against 16 target reds (0, 17, ... 255) and looks at the alpha byte
// alone. ASSERT stops at the first failing pair, so the message names the lowest source alpha that
// breaks the rule.
TEST(CompositeOver, OpaqueTargetStaysOpaqueForEveryPair) {
    for (int sa = 0; sa < 256; ++sa)
        for (int dc = 0; dc < 256; dc += 17)
            ASSERT_EQ(over({static_cast<std::uint8_t>(dc), 0, 0, 255}, {255, 0, 0, static_cast<std::uint8_t>(sa)})[3],
                      255)
                << sa;
}

// composite_run takes a shortcut over runs of opaque pixels; it must give what composite_over gives
// pixel by pixel, for every source alpha and every destination byte.
TEST(CompositeRun, EqualsCompositeOverPixelByPixel) {
    // Length 259 is 256 + 3: each byte value turns up in every colour channel, and 3 pixels are
    // left over after any grouping by 4, 8 or 16. The index 1000 lies past both lengths, so it
    // never matches and the run stays opaque.
    const struct {
        const char* name;
        std::size_t length;
        std::size_t translucent_at;  // a pixel of alpha 77 there; past the end for none
    } runs[] = {
        {"opaque run of every byte value", 259, 1000},
        {"one translucent pixel in the run", 259, 130},
        {"translucent last pixel", 259, 258},
        {"single pixel", 1, 1000},
    };
    for (const auto& run : runs) {
        std::vector<std::uint8_t> target(run.length * 4);
        for (std::size_t i = 0; i < run.length; ++i) {
            target[4 * i] = static_cast<std::uint8_t>(i);
            // The subtraction is unsigned and wraps once i exceeds 255; the cast keeps the low
            // byte, so pixel 256 starts again at 255.
            target[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
            // 7 is odd, so i * 7 modulo 256 still passes through all byte values, but in another
            // order than red and green.
            target[4 * i + 2] = static_cast<std::uint8_t>(i * 7);
            target[4 * i + 3] = i == run.translucent_at ? 77 : 255;
        }
        for (int sa = 0; sa < 256; ++sa) {
            // The colour changes with the alpha too; sa * 3 wraps in the cast, so alpha 100 comes
            // with red 300 - 256 = 44.
            const Pixel s{static_cast<std::uint8_t>(sa * 3), 250, static_cast<std::uint8_t>(255 - sa),
                          static_cast<std::uint8_t>(sa)};
            // Both copies start from the untouched target for each alpha, so results of one round
            // can't build up in the next.
            std::vector<std::uint8_t> fast = target, slow = target;
            document::composite_run(fast.data(), run.length, s.data());
            for (std::size_t i = 0; i < run.length; ++i) document::composite_over(slow.data() + 4 * i, s.data());
            ASSERT_EQ(fast, slow) << run.name << ", source alpha " << sa;
        }
    }
}

// Fills all pixels with one colour. The default is fully transparent, over which composite_over
// keeps the source as it is, so tests can read the drawn colour and coverage straight from the
// bytes.
image::Image canvas(std::uint32_t w, std::uint32_t h, Pixel fill = {0, 0, 0, 0}) {
    image::Image img = image::blank(w, h);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4)
        for (std::size_t k = 0; k < 4; ++k) img.pixels[i + k] = fill[k];
    return img;
}

// The coordinates must lie inside the image, as nothing here checks them.
Pixel at(const image::Image& img, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = img.pixels.data() + image::offset(img, x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Takes the four edges, not a corner and a size, and hands them on unchanged, so tests can pass
// NaN or 1e30.
path_raster::Path rect(double l, double t, double r, double b) {
    path_raster::Path p;
    p.add_rect(l, t, r, b);
    return p;
}

// A translucent colour goes through the 8-bit premultiplied canvas and back: red 200 under alpha
// 100 is stored as round(78.43) = 78 and read back as trunc(78 / (100/255) + 0.5) = 199.
TEST(DrawPath, TranslucentColourComesBackThroughThePremultipliedCanvas) {
    image::Image img = canvas(40, 40);
    document::draw_path(img, rect(5, 5, 35, 35), {200, 100, 50, 100}, 2, true);
    const Pixel inside = at(img, 20, 20);
    // Repeats the store and read-back steps in the same order, since the rounding on the way in
    // decides the loss: 100 is stored as 39 and returns as 99, while 50 is stored as 20 and
    // returns as 51.
    const auto back = [](int c) { return static_cast<int>(std::round(c * 100 / 255.0) / (100 / 255.0) + 0.5); };
    EXPECT_EQ(inside, (Pixel{static_cast<std::uint8_t>(back(200)), static_cast<std::uint8_t>(back(100)),
                             static_cast<std::uint8_t>(back(50)), 100}));
    // A literal beside the computed values, so that a mistake in the lambda cannot go unnoticed.
    EXPECT_EQ(inside[0], 199);
}

TEST(DrawPath, OpaqueColourCoversExactly) {
    image::Image img = canvas(40, 40, {1, 2, 3, 255});
    document::draw_path(img, rect(10, 10, 30, 30), {250, 40, 9, 255}, 3, true);
    EXPECT_EQ(at(img, 20, 20), (Pixel{250, 40, 9, 255}));
    // This pixel is 8 away from the rectangle, farther than a border of width 3 could reach, so
    // the target's own colour must survive.
    EXPECT_EQ(at(img, 2, 2), (Pixel{1, 2, 3, 255}));
}

TEST(DrawPath, StrokeIsNotCutByThePaddedCanvas) {
    // The whole stroke fits on this 80 x 60 image, so a missing part can't be put down to the
    // image's own edge.
    image::Image img = canvas(80, 60);
    path_raster::Path line;
    line.move_to({20, 30});
    line.line_to({50, 30});
    document::draw_path(img, line, {0, 0, 0, 255}, 10, false);
    // Round caps of radius 5 reach x 15..55 and y 25..35.
    EXPECT_EQ(at(img, 16, 30)[3], 255);
    EXPECT_EQ(at(img, 53, 30)[3], 255);
    EXPECT_EQ(at(img, 35, 25)[3], 255);
    EXPECT_EQ(at(img, 35, 34)[3], 255);
    // Pixel 14 covers x 14 to 15 and ends just where the cap begins, so its alpha must be exactly
    // 0. Row 36 starts a full pixel below the stroke's lower edge at 35.
    EXPECT_EQ(at(img, 14, 30)[3], 0);
    EXPECT_EQ(at(img, 35, 36)[3], 0);
}

TEST(DrawPath, ThinnerStrokesAreDrawnHalfAPixelWide) {
    // Zero, thin and negative widths must all end up at 0.5. Taken literally, 0.2 would cover only
    // about 8 pixels instead of 20.2.
    for (const float width : {0.0f, 0.2f, -0.5f}) {
        image::Image img = canvas(60, 20);
        path_raster::Path line;
        line.move_to({10, 10});
        line.line_to({50, 10});
        document::draw_path(img, line, {0, 0, 0, 255}, width, false);
        double area = 0;
        // Black opaque ink on a transparent image leaves the coverage in the alpha byte, so the
        // sum of alphas over 255 is the stroke's area however it is spread over neighbouring rows.
        for (std::size_t i = 3; i < img.pixels.size(); i += 4) area += img.pixels[i] / 255.0;
        // 40 x 0.5 plus the two caps of radius 0.25.
        EXPECT_NEAR(area, 40 * 0.5 + std::numbers::pi * 0.0625, 0.05) << width;
    }
}

TEST(DrawPath, PathsPartlyOrWhollyOutsideTheTarget) {
    image::Image img = canvas(30, 30);
    document::draw_path(img, rect(-50, -50, 15, 15), {0, 0, 0, 255}, 2, true);
    EXPECT_EQ(at(img, 0, 0)[3], 255);
    EXPECT_EQ(at(img, 13, 13)[3], 255);
    EXPECT_EQ(at(img, 20, 20)[3], 0);
    // Taken after the first draw, so the comparison below also shows that the two misses leave the
    // ink already there alone.
    const image::Image before = img;
    document::draw_path(img, rect(40, 40, 90, 90), {0, 0, 0, 255}, 2, true);
    // Even a border reaching 15 beyond the edge at x -40 would stop at -25, still off the image.
    document::draw_path(img, rect(-90, 5, -40, 25), {0, 0, 0, 255}, 30, true);
    EXPECT_EQ(img.pixels, before.pixels);
}

// The first point goes through line_to as well, without a move_to, so this relies on line_to
// starting the contour when the path is empty.
path_raster::Path polyline(std::initializer_list<path_raster::Point> points) {
    path_raster::Path p;
    for (const path_raster::Point& point : points) p.line_to(point);
    return p;
}

// Marks whose geometry reaches far past the image draw what their part on the image shows: the
// same pixels as a tame mark that looks the same there (a stroke wider than the image covers it
// all, a path far out stops at the image's edge, one far away draws nothing).
TEST(DrawPath, ExtremeGeometryDrawsWhatTheImageShows) {
    // Tame twins must match in the visible part only. The pen stroke returns to (22, 40) along a
    // diagonal, so its twin comes from (422, 440), 400 away on both axes. The last row's stroke
    // reaches 250 down from y -300, to -50, hence the empty twin.
    const struct {
        const char* name;
        path_raster::Path path;
        float width;
        bool fill;
        path_raster::Path tame;
        float tame_width;
        bool tame_fill;
    } cases[] = {
        {"width 1e38 over a zigzag", polyline({{4, 4}, {20, 50}, {28, 10}, {8, 30}}), 1e38f, false,
         rect(-5, -5, 40, 70), 1, true},
        {"width 1e38 on a path far off", polyline({{-1e6, -1e6}, {-1e6 + 5, -1e6}}), 1e38f, false, rect(-5, -5, 40, 70),
         1, true},
        {"a line from -1e30 to 1e30", polyline({{-1e30, 30.25}, {1e30, 30.25}}), 6, false,
         polyline({{-100, 30.25}, {200, 30.25}}), 6, false},
        {"a pen stroke far out and back", polyline({{10, 10}, {1e25, 1e25}, {22, 40}}), 3, false,
         polyline({{10, 10}, {410, 410}, {422, 440}, {22, 40}}), 3, false},
        {"a filled rectangle of 1e30", rect(-1e30, 20, 1e30, 1e30), 2, true, rect(-100, 20, 200, 200), 2, true},
        {"a wide stroke that passes the image by", polyline({{-1e9, -300}, {1e9, -300}}), 500, false,
         path_raster::Path{}, 1, false},
    };
    for (const auto& c : cases) {
        image::Image drawn = canvas(32, 61, {9, 9, 9, 255});
        image::Image tame = drawn;
        document::draw_path(drawn, c.path, {200, 30, 40, 255}, c.width, c.fill);
        document::draw_path(tame, c.tame, {200, 30, 40, 255}, c.tame_width, c.tame_fill);
        // Compares every byte, alpha included. The bytes promote to int, so the difference can be
        // negative before abs; up to 2 levels are allowed because the two geometries may round
        // differently along soft edges.
        int worst = 0;
        for (std::size_t i = 0; i < drawn.pixels.size(); ++i)
            worst = std::max(worst, std::abs(drawn.pixels[i] - tame.pixels[i]));
        EXPECT_LE(worst, 2) << c.name;
    }
}

TEST(DrawPath, NothingToDraw) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // An opaque, non-black background, so any trace of the black ink used below would show.
    const image::Image before = canvas(20, 20, {5, 6, 7, 255});
    image::Image img = before;
    document::draw_path(img, path_raster::Path{}, {0, 0, 0, 255}, 2, true);
    document::draw_path(img, rect(2, 2, nan, 10), {0, 0, 0, 255}, 2, true);
    // Infinity is treated differently from the huge but finite 1e38 above: it draws nothing, not
    // even the fill of a perfectly ordinary rectangle.
    document::draw_path(img, rect(2, 2, 10, 10), {0, 0, 0, 255}, std::numeric_limits<float>::infinity(), true);
    document::draw_path(img, rect(2, 2, 10, 10), {0, 0, 0, 0}, 2, true);
    // One comparison at the end covers all four calls, since ink left by an earlier one would
    // still be there.
    EXPECT_EQ(img.pixels, before.pixels);
}

}  // namespace
