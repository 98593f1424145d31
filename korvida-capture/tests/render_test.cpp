// Flattening a document: the geometry and the compositing that decide what saved files look like.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "editor/document.hpp"
#include "editor/sizes.hpp"
#include "image/image_ops.hpp"
#include "shapes.hpp"

namespace {

using document::Colour;
using document::Document;
using document::Item;
using document::Point;
using document::Tool;

constexpr Colour black{0, 0, 0, 255};

// Colours and alphas that change from pixel to pixel, so that any smear or shift shows.
image::Image pattern(std::uint32_t w, std::uint32_t h) {
    image::Image img = image::blank(w, h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixels.data() + image::offset(img, x, y);
            // The casts wrap at 256, so red and blue form repeating ramps without a flat area.
            p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
            // Squares of 4 x 4 pixels alternate between 20 and 230, which gives blurring hard
            // edges to soften.
            p[1] = static_cast<std::uint8_t>((x / 4 + y / 4) % 2 ? 230 : 20);
            p[2] = static_cast<std::uint8_t>(y * 11);
            // Alpha cycles through 255, 215 and 175 along each row and column, so no operation can
            // pass by assuming an opaque image.
            p[3] = static_cast<std::uint8_t>(255 - (x + y) % 3 * 40);
        }
    return img;
}

using mark_fixture::shape;

// Builds a blur mark over the box between two corners. The strength lives in its own field, apart
// from the stroke width, and the flag turns the same mark into pixelation.
Item blur(Point a, Point b, float strength, bool pixelate = false) {
    Item item = shape(Tool::blur, {a, b});
    item.blur = strength;
    item.pixelate = pixelate;
    return item;
}

// Takes its arguments by value, so callers can reuse one base and one set of items for several
// renders. The items are added in list order, which is also their drawing order.
image::Image render(image::Image base, std::vector<Item> items) {
    Document doc(std::move(base));
    for (Item& item : items) doc.add(std::move(item));
    return doc.render();
}

// Points at the four bytes red, green, blue and alpha inside the image's own buffer, so the
// pointer is good only while that image exists. The coordinates aren't checked.
const std::uint8_t* px(const image::Image& img, std::uint32_t x, std::uint32_t y) {
    return img.pixels.data() + image::offset(img, x, y);
}

// The painted extent of an opaque mark drawn on a transparent image, within a window of rows.
struct Extent {
    // Starts inside out, so that the first painted pixel replaces all four values. If nothing is
    // painted, left stays at 1 << 20 and right at -1, which no expected extent equals.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// Both row limits are inclusive and must lie within the image. Any alpha above zero counts, so
// faintly covered edge pixels belong to the extent.
Extent painted(const image::Image& img, int row_from, int row_to) {
    Extent e;
    for (int y = row_from; y <= row_to; ++y)
        for (int x = 0; x < static_cast<int>(img.width); ++x)
            if (px(img, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))[3] > 0)
                e = {std::min(e.left, x), std::min(e.top, y), std::max(e.right, x), std::max(e.bottom, y)};
    return e;
}

TEST(Render, NoMarksGiveAnExactCopy) {
    const image::Image base = pattern(37, 23);
    const image::Image out = render(base, {});
    EXPECT_EQ(out.width, base.width);
    EXPECT_EQ(out.height, base.height);
    EXPECT_EQ(out.pixels, base.pixels);
}

TEST(Render, RenderingLeavesTheDocumentAlone) {
    Document doc(pattern(40, 30));
    doc.add(shape(Tool::line, {{2, 2}, {30, 20}}));
    // A copy of the pixels, not a reference, so a render that wrote into the document would show
    // up.
    const std::vector<std::uint8_t> before = doc.current.image->pixels;
    const image::Image first = doc.render();
    EXPECT_EQ(doc.current.image->pixels, before);
    // A second render gives the same pixels, so the first one left no state behind.
    EXPECT_EQ(doc.render().pixels, first.pixels);
    // Makes sure the line was drawn at all; without that the comparisons above would hold for a
    // render that does nothing.
    EXPECT_NE(first.pixels, before);
}

// Head strokes of 16 px from the tip (110, 10) at 0.52 rad either side of the shaft end at
// (96.12, 2.05) and (96.12, 17.95); with round caps of radius 2 the upper one reaches x = 94.1
// and y = 0.05, the lower one y = 19.95. A head of 15 or 17 px would end a column off.
TEST(Render, ArrowHeadOfALongArrow) {
    const image::Image out = render(image::blank(130, 30), {shape(Tool::arrow, {{10, 10}, {110, 10}}, 4)});
    // The shaft is 4 pixels wide around y = 10 and covers rows 8 to 11. The windows of rows 0 to 6
    // and from 14 down leave it out and see only the head strokes.
    const Extent upper = painted(out, 0, 6);
    EXPECT_EQ(upper.left, 94);
    EXPECT_EQ(upper.top, 0);
    const Extent lower = painted(out, 14, 29);
    EXPECT_EQ(lower.left, 94);
    EXPECT_EQ(lower.bottom, 19);
    EXPECT_EQ(px(out, 96, 2)[3], 255);
    EXPECT_EQ(px(out, 96, 17)[3], 255);
    // The shaft with its round caps spans x 8..112.
    const Extent shaft = painted(out, 10, 10);
    EXPECT_EQ(shaft.left, 8);
    // The cap ends at x = 112, which is the right edge of pixel column 111.
    EXPECT_EQ(shaft.right, 111);
}

// Length 20 gives a head of 0.45 x 20 = 9 px: its upper end at (22.19, 5.53), its cap reaching
// x = 20.19. A head of max(4 x 4, 10) = 16 would reach x = 14.
TEST(Render, ArrowHeadOfAShortArrow) {
    const image::Image out = render(image::blank(40, 24), {shape(Tool::arrow, {{10, 10}, {30, 10}}, 4)});
    // The cap's left end at 20.19 falls in column 20; rows 0 to 6 again keep the shaft out of the
    // measurement.
    EXPECT_EQ(painted(out, 0, 6).left, 20);
    EXPECT_EQ(px(out, 22, 5)[3], 255);
}

TEST(Render, ArrowAndLineUseOnlyTheirFirstAndLastPoints) {
    for (const Tool kind : {Tool::line, Tool::arrow}) {
        const image::Image straight = render(image::blank(60, 60), {shape(kind, {{10, 30}, {50, 30}})});
        // The extra middle point lies 25 pixels above the line, so using it would visibly bend the
        // mark.
        const image::Image detour = render(image::blank(60, 60), {shape(kind, {{10, 30}, {30, 5}, {50, 30}})});
        EXPECT_EQ(straight.pixels, detour.pixels) << static_cast<int>(kind);
    }
}

TEST(Render, OnePointPenIsARoundDotOfTheStrokeDiameter) {
    const image::Image out = render(image::blank(100, 100), {shape(Tool::pen, {{50.5f, 50.5f}}, 10)});
    // Adds up alpha as coverage, starting at byte 3 and going in steps of four. A disc of diameter
    // 10 has an area of pi x 25 = 78.5 pixels, while a square dot would give 100.
    double area = 0;
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) area += out.pixels[i] / 255.0;
    EXPECT_NEAR(area, std::numbers::pi * 25, 1.0);
    const Extent e = painted(out, 0, 99);
    // The centre 50.5 less and plus the radius 5 gives 45.5 to 55.5, which touches columns and
    // rows 45 to 55.
    EXPECT_EQ(e.left, 45);
    EXPECT_EQ(e.right, 55);
    EXPECT_EQ(e.top, 45);
    EXPECT_EQ(e.bottom, 55);
}

TEST(Render, PenPassesThroughEveryPoint) {
    const std::vector<Point> points{{10, 50}, {30, 10}, {50, 50}, {70, 10}, {90, 50}};
    const image::Image out = render(image::blank(100, 60), {shape(Tool::pen, points, 3)});
    // A point with whole coordinates is a pixel corner, here the lower left one of pixel (x, y -
    // 1). That pixel's far corner is 1.41 away, within the stroke's radius of 1.5, so the pixel
    // must be fully covered.
    for (const Point& p : points)
        EXPECT_EQ(px(out, static_cast<std::uint32_t>(p.x), static_cast<std::uint32_t>(p.y) - 1)[3], 255)
            << p.x << ", " << p.y;
    // Between (30, 10) and (50, 50) the spline runs through the middle, not along the polyline
    // corner: the midpoint of the chord lies on it.
    EXPECT_GT(px(out, 40, 30)[3], 200);
}

// The pen's curve is the uniform Catmull-Rom spline through its points (the end points repeated),
// whose point halfway between P1 and P2 is (-P0 + 9 P1 + 9 P2 - P3) / 16. Through (10, 50),
// (50, 10), (90, 50) that is (27.5, 27.5) and (72.5, 27.5), 3.5 pixels outside the chords: a
// 3-pixel stroke covers those pixels and leaves the chords' midpoints bare.
TEST(Render, PenFollowsTheCatmullRomCurveOffItsChords) {
    const image::Image out = render(image::blank(100, 60), {shape(Tool::pen, {{10, 50}, {50, 10}, {90, 50}}, 3)});
    EXPECT_EQ(px(out, 27, 27)[3], 255) << "on the curve, first half";
    EXPECT_EQ(px(out, 72, 27)[3], 255) << "on the curve, second half";
    EXPECT_EQ(px(out, 30, 30)[3], 0) << "the first chord's midpoint";
    EXPECT_EQ(px(out, 70, 30)[3], 0) << "the second chord's midpoint";
}

// A circle drawn with the pen ends on its first point: the whole ring is drawn, the join included.
TEST(Render, PenLoopClosingOnItsStartDrawsTheWholeRing) {
    std::vector<Point> loop;
    // Inclusive on purpose: 25 points, the last one a full turn after the first.
    for (int i = 0; i <= 24; ++i) {
        const double a = 2 * std::numbers::pi * i / 24;
        loop.push_back({static_cast<float>(50 + 30 * std::cos(a)), static_cast<float>(50 + 30 * std::sin(a))});
    }
    // The cosine and sine of a full turn can differ from those of 0 by rounding; the copy makes
    // the two ends exactly equal.
    loop.back() = loop.front();
    const image::Image out = render(image::blank(100, 100), {shape(Tool::pen, loop, 4)});
    // Twice as many samples as pen points, so every second one lies between two points, where only
    // the curve itself can cover it. Sample 0 is the join.
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * std::numbers::pi * i / 48;
        const auto x = static_cast<std::uint32_t>(std::lround(50 + 30 * std::cos(a)));
        const auto y = static_cast<std::uint32_t>(std::lround(50 + 30 * std::sin(a)));
        // The sample is rounded to a whole pixel and may sit towards the edge of the 4-pixel
        // stroke, so partial coverage is accepted.
        EXPECT_GT(px(out, x, y)[3], 100) << "on the ring at " << x << ", " << y;
    }
    EXPECT_EQ(px(out, 50, 50)[3], 0) << "not filled";
}

TEST(Render, FilledRectangleIsOneLayerWithTheOutlineOverTheFill) {
    // The outline is centred on the edge at x = 10 and covers 8 to 12: columns 8 and 9 hold stroke
    // alone, 10 and 11 stroke over fill.
    Item rect = shape(Tool::rect, {{10, 10}, {50, 40}}, 4, {0, 0, 255, 128});
    rect.fill = true;
    const image::Image out = render(image::blank(60, 50), {rect});
    // Stroke over fill in the canvas: 128 + 128 x (1 - 128/255) = 191.75.
    EXPECT_NEAR(px(out, 11, 25)[3], 191, 1);
    EXPECT_EQ(px(out, 30, 25)[3], 128);  // fill alone
    EXPECT_EQ(px(out, 8, 25)[3], 128);   // the outer half of the outline alone
    // Blue stays at 255 although alpha is 128: the result holds straight colour, not colour
    // multiplied by alpha.
    EXPECT_EQ(px(out, 30, 25)[2], 255);
}

TEST(Render, RectangleAndEllipseUseTheBoundingBoxOfAllPoints) {
    for (const Tool kind : {Tool::rect, Tool::ellipse}) {
        // Two corners in reverse order, then three points none of which is a corner of the box
        // alone; both sets span x 10 to 50 and y 10 to 45.
        const image::Image two = render(image::blank(60, 60), {shape(kind, {{50, 10}, {10, 45}})});
        const image::Image three = render(image::blank(60, 60), {shape(kind, {{30, 10}, {10, 20}, {50, 45}})});
        EXPECT_EQ(two.pixels, three.pixels) << static_cast<int>(kind);
    }
}

TEST(Render, ZeroWidthRectangleStillDrawsItsOutline) {
    // Both sides of the rectangle fall on x = 20. A stroke of 2 covers 19 to 21, which is columns
    // 19 and 20.
    const image::Image out = render(image::blank(40, 60), {shape(Tool::rect, {{20, 10}, {20, 50}}, 2)});
    EXPECT_EQ(px(out, 19, 30)[3], 255);
    EXPECT_EQ(px(out, 20, 30)[3], 255);
    EXPECT_EQ(px(out, 22, 30)[3], 0);
}

TEST(Render, StrengthIsClampedToOneThroughEighty) {
    const image::Image base = pattern(48, 40);
    const auto with = [&](float strength, bool pixelate) {
        return render(base, {blur({4, 4}, {44, 36}, strength, pixelate)}).pixels;
    };
    for (const bool pixelate : {false, true}) {
        EXPECT_EQ(with(0.2f, pixelate), with(1, pixelate));
        EXPECT_EQ(with(200, pixelate), with(80, pixelate));
        // NaN has to be caught separately from the limits: it compares false with both, so an
        // ordinary clamp would hand it on.
        EXPECT_EQ(with(std::numeric_limits<float>::quiet_NaN(), pixelate), with(1, pixelate));
    }
    // Shows that the lowest strength still changes the image and that 1 and 2 differ, so the
    // equalities above aren't met by a blur that ignores its strength.
    EXPECT_NE(with(1, false), base.pixels);
    EXPECT_NE(with(1, false), with(2, false));
}

TEST(Render, BlurReplacesItsRectangleWithoutBlending) {
    const image::Image base = pattern(40, 40);
    // The box grows outwards to whole pixels: 5.5 to 30.1 becomes columns 5 to 30, 26 of them, and
    // 6.2 to 20.9 becomes rows 6 to 20, 15 of them.
    const image::Image out = render(base, {blur({5.5f, 6.2f}, {30.1f, 20.9f}, 3)});
    // Blurs the cut-out alone, so the expected result takes no colour from pixels outside the box.
    // A render that blurred the whole image and copied the box back would differ along its edges.
    const image::Image expected = image::gaussian_blur(image::crop(base, 5, 6, 26, 15), 3);
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 0; x < 40; ++x) {
            const bool inside = x >= 5 && x < 31 && y >= 6 && y < 21;
            const std::uint8_t* want = inside ? px(expected, x - 5, y - 6) : px(base, x, y);
            ASSERT_EQ(std::vector<std::uint8_t>(px(out, x, y), px(out, x, y) + 4),
                      std::vector<std::uint8_t>(want, want + 4))
                << x << ", " << y;
        }
}

TEST(Render, PixelateMakesBlocksOfTheRoundedStrength) {
    const image::Image base = pattern(40, 40);
    // Strength 3.5 rounds half away from zero to 4; 32 x 28 pixels shrink to 8 x 7 and come
    // back as blocks of 4 x 4.
    const image::Image out = render(base, {blur({4, 4}, {36, 32}, 3.5f, true)});
    for (std::uint32_t y = 4; y < 32; ++y)
        for (std::uint32_t x = 4; x < 36; ++x) {
            // Integer division finds the top left pixel of the block: x = 11 gives 4 + 7 / 4 x 4 =
            // 8. Blocks are counted from the box's corner, not from the image's.
            const std::uint8_t* corner = px(out, 4 + (x - 4) / 4 * 4, 4 + (y - 4) / 4 * 4);
            ASSERT_EQ(std::vector<std::uint8_t>(px(out, x, y), px(out, x, y) + 4),
                      std::vector<std::uint8_t>(corner, corner + 4))
                << x << ", " << y;
        }
    EXPECT_NE(out.pixels, base.pixels);
}

// The pixelate tool's sizes: blocks of 8, 15 and 30 pixels, each one colour throughout (120
// pixels divide into each).
TEST(Render, PixelateAtEachSizeMakesBlocksOfItsStrength) {
    const image::Image base = pattern(124, 124);
    for (const document::SizeRow& size : document::sizes) {
        // The strength of 1 is only a placeholder; resized puts the size's own strength in its
        // place.
        const image::Image out = render(base, {document::resized(blur({2, 2}, {122, 122}, 1, true), size.size)});
        const auto n = static_cast<std::uint32_t>(size.blur);
        // Gathered over all pixels and checked once per size, so a failure gives one message and
        // not thousands. The second flag rules out a box filled with a single colour.
        bool changes_within_a_block = false, blocks_differ = false;
        for (std::uint32_t y = 2; y < 122; ++y)
            for (std::uint32_t x = 2; x < 122; ++x) {
                // With blocks of 15, x = 20 gives 2 + 18 / 15 x 15 = 17, the first column of the
                // second block.
                const std::uint8_t* corner = px(out, 2 + (x - 2) / n * n, 2 + (y - 2) / n * n);
                changes_within_a_block |= !std::equal(corner, corner + 4, px(out, x, y));
                blocks_differ |= !std::equal(corner, corner + 4, px(out, 2, 2));
            }
        EXPECT_FALSE(changes_within_a_block) << n;
        EXPECT_TRUE(blocks_differ) << n;
    }
}

TEST(Render, BlurHalfOutsideTheImageTouchesOnlyThePartInside) {
    const image::Image base = pattern(50, 50);
    // Cut off at the image's edge, the box from -40 equals one from 0, so the part outside must
    // not add transparent or repeated pixels to the blur.
    const image::Image half = render(base, {blur({-40, 10}, {20, 35}, 4)});
    const image::Image inside = render(base, {blur({0, 10}, {20, 35}, 4)});
    EXPECT_EQ(half.pixels, inside.pixels);
    EXPECT_NE(half.pixels, base.pixels);
    // A box that ends at x = -5 has no pixel in common with the image, which stays exactly as it
    // was.
    EXPECT_EQ(render(base, {blur({-40, -40}, {-5, 20}, 4)}).pixels, base.pixels);
}

TEST(Render, LaterArrowOverABlurStaysSharp) {
    const image::Image base = pattern(60, 40);
    const Colour red{255, 0, 0, 255};
    const Item arrow = shape(Tool::arrow, {{5, 20}, {55, 20}}, 6, red);
    const Item region = blur({0, 0}, {60, 40}, 5);
    // The blur works on what has been drawn before it, so only the order of the two marks differs
    // between these renders.
    const image::Image after = render(base, {region, arrow});
    const image::Image before = render(base, {arrow, region});
    EXPECT_EQ(std::vector<std::uint8_t>(px(after, 30, 20), px(after, 30, 20) + 4),
              std::vector<std::uint8_t>({255, 0, 0, 255}));
    // Row 22 is the last one inside the 6-pixel shaft, which ends at y = 23. Blurring mixes it
    // with the background, so it can no longer be pure red.
    EXPECT_NE(std::vector<std::uint8_t>(px(before, 30, 22), px(before, 30, 22) + 4),
              std::vector<std::uint8_t>({255, 0, 0, 255}));
}

// Red tells the bitmap's column and green its row, so a rendered pixel shows which sample it came
// from: 12 and 21 mean column 2, row 1.
std::shared_ptr<const image::Image> bitmap_4x3() {
    image::Image b = image::blank(4, 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            std::uint8_t* p = b.pixels.data() + image::offset(b, x, y);
            p[0] = static_cast<std::uint8_t>(10 + x), p[1] = static_cast<std::uint8_t>(20 + y), p[2] = 0, p[3] = 255;
        }
    return std::make_shared<const image::Image>(std::move(b));
}

// The bitmap is always 4 x 3, and the corners alone decide where and how large it appears. Colour
// and width matter for the callout's pointer and dot, which are drawn only when there is a tail.
Item label(std::vector<Point> corners, std::optional<Point> tail = std::nullopt, Colour colour = black,
           float width = 4) {
    Item item;
    item.points = std::move(corners);
    item.content = document::Text{"label", bitmap_4x3(), tail};
    item.colour = colour;
    item.width = width;
    return item;
}

TEST(Render, LabelAtFractionalCoordinatesSamplesAtPixelCentres) {
    // The box spans 10.5 to 14.5, so it touches five columns. The centre of column 14 lies at
    // 14.5, 4 bitmap pixels in, one past the last column, hence the cap at 3.
    const image::Image out = render(image::blank(30, 30), {label({{10.5f, 20.5f}, {14.5f, 23.5f}})});
    // Columns 10..14 and rows 20..23: one more of each than the bitmap has. The sample under
    // each pixel centre: column x - 10 capped at 3, row y - 20 capped at 2.
    for (std::uint32_t y = 19; y <= 24; ++y)
        for (std::uint32_t x = 9; x <= 15; ++x) {
            const std::uint8_t* p = px(out, x, y);
            if (x < 10 || x > 14 || y < 20 || y > 23) {
                EXPECT_EQ(p[3], 0) << x << ", " << y;
                continue;
            }
            EXPECT_EQ(p[0], 10 + std::min(x - 10, 3u)) << x << ", " << y;
            EXPECT_EQ(p[1], 20 + std::min(y - 20, 2u)) << x << ", " << y;
        }
}

TEST(Render, ImageMarkIsStretchedOverItsBox) {
    Item item;
    // A box of 8 x 6 doubles the 4 x 3 bitmap. Pixel column 9 has its centre 7.5 into the box, and
    // 7.5 / 2 = 3.75 falls in bitmap column 3.
    item.points = {{2, 2}, {10, 8}};
    item.content = document::Image{bitmap_4x3()};
    const image::Image out = render(image::blank(12, 12), {item});
    EXPECT_EQ(px(out, 2, 2)[0], 10);  // bitmap column 0
    EXPECT_EQ(px(out, 9, 7)[0], 13);  // column 3
    EXPECT_EQ(px(out, 9, 7)[1], 22);  // row 2
    // The box's far corner is exclusive: 10 and 8 are the first column and row past it.
    EXPECT_EQ(px(out, 10, 8)[3], 0);
}

TEST(Render, CalloutWithTailInsideItsBoxDrawsOnlyTheDotAndTheLabel) {
    // Half transparent, so a stray pointer line or a dot painted twice would show as a different
    // alpha or colour.
    const Colour half{200, 30, 30, 128};
    const Point tail{12, 22};
    const image::Image callout = render(pattern(40, 40), {label({{10, 20}, {30, 30}}, tail, half, 4)});
    // The same dot as an ellipse mark: radius max(4 x 1.2, 2.5), filled, stroke 0.5.
    Item dot = shape(Tool::ellipse, {{tail.x - 4.8f, tail.y - 4.8f}, {tail.x + 4.8f, tail.y + 4.8f}}, 0.5f, half);
    dot.fill = true;
    // The dot comes before the label, so the label's bitmap lies over the part of the dot they
    // share.
    const image::Image expected = render(pattern(40, 40), {dot, label({{10, 20}, {30, 30}}, std::nullopt, half, 4)});
    EXPECT_EQ(callout.pixels, expected.pixels);
}

TEST(Render, CalloutPointerRunsToTheNearestPointOfTheBox) {
    // The nearest point comes from limiting each coordinate of the tail to the box: x goes from 5
    // to 30, and y = 35 is already inside 30 to 40.
    const image::Image out = render(image::blank(60, 60), {label({{30, 30}, {50, 40}}, Point{5, 35}, black, 2)});
    EXPECT_EQ(px(out, 20, 35)[3], 255);  // on the pointer from (5, 35) to (30, 35)
    // The pointer is 2 pixels wide around y = 35, so row 31 stays clear.
    EXPECT_EQ(px(out, 20, 31)[3], 0);
    EXPECT_EQ(px(out, 5, 35)[3], 255);  // the dot
}

TEST(Render, DegenerateMarksDrawNothing) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Item filled_rect = shape(Tool::rect, {{5, 5}, {inf, 20}});
    filled_rect.fill = true;
    // One bad coordinate drops the whole mark: a pen line isn't drawn up to its NaN point, and a
    // callout with a bad tail loses its label too. The other cases are finite marks that lie
    // wholly off the 40 x 40 image, and tools that draw nothing.
    const struct {
        const char* name;
        Item item;
    } cases[] = {
        {"line with NaN", shape(Tool::line, {{5, 5}, {nan, 20}})},
        {"arrow with infinity", shape(Tool::arrow, {{5, 5}, {20, -inf}})},
        {"pen with one NaN point", shape(Tool::pen, {{5, 5}, {10, 10}, {nan, 12}, {20, 20}})},
        {"filled rectangle with infinity", filled_rect},
        {"ellipse with NaN", shape(Tool::ellipse, {{nan, 5}, {20, 20}})},
        {"blur with NaN", blur({nan, 5}, {20, 20}, 4)},
        {"label with infinity", label({{5, 5}, {inf, 20}})},
        {"callout with NaN tail", label({{5, 5}, {20, 20}}, Point{nan, 3})},
        {"line with NaN width", shape(Tool::line, {{5, 5}, {20, 20}}, nan)},
        {"rectangle outside the image", shape(Tool::rect, {{-100, -100}, {-60, -50}})},
        {"label outside the image", label({{50, 50}, {70, 60}})},
        {"select tool", shape(Tool::select, {{5, 5}, {20, 20}})},
        {"crop tool", shape(Tool::crop, {{5, 5}, {20, 20}})},
    };
    const image::Image base = pattern(40, 40);
    for (const auto& c : cases) EXPECT_EQ(render(base, {c.item}).pixels, base.pixels) << c.name;
}

TEST(Render, MarksAreDrawnInListOrder) {
    const Item red = shape(Tool::line, {{5, 20}, {35, 20}}, 6, {255, 0, 0, 255});
    const Item blue = shape(Tool::line, {{20, 5}, {20, 35}}, 6, {0, 0, 255, 255});
    // The rendered image is a temporary that lives until the end of the full statement, so the
    // pixel must be read within it, as here, and not through a stored pointer.
    EXPECT_EQ(px(render(image::blank(40, 40), {red, blue}), 20, 20)[2], 255);
    EXPECT_EQ(px(render(image::blank(40, 40), {blue, red}), 20, 20)[0], 255);
}

// Marks turn and flip with the image: rendering the turned document gives the turned render, up
// to the float rounding of coverage computed along rows instead of columns.
TEST(Render, TurnedDocumentRendersAsTheTurnedImage) {
    using document::Turn;
    // Pairs each document turn with the image operation that must give the same picture.
    const struct {
        Turn turn;
        image::Image (*op)(const image::Image&);
    } turns[] = {{Turn::clockwise, image::rotate_cw},
                 {Turn::counter_clockwise, image::rotate_ccw},
                 {Turn::flip_horizontal, image::flip_horizontal},
                 {Turn::flip_vertical, image::flip_vertical}};
    Item filled = shape(Tool::rect, {{30, 6}, {52.5f, 20}}, 3, {0, 125, 126, 200});
    filled.fill = true;
    // One mark of several kinds, with half-pixel corners, a translucent fill and a callout tail,
    // so a coordinate that fails to turn with the rest shows up.
    const std::vector<Item> marks{
        shape(Tool::arrow, {{6, 40}, {50, 12.5f}}, 4, {218, 51, 57, 255}),
        filled,
        shape(Tool::ellipse, {{4, 4}, {26, 18}}, 2, black),
        shape(Tool::pen, {{10, 30}, {20, 44}, {34, 28}, {50, 42}}, 3, {20, 30, 40, 255}),
        shape(Tool::highlight, {{8, 22}, {40, 36}, {8, 36}}, 4, {255, 221, 0, 255}),
        label({{34, 30}, {42, 36}}, Point{56, 44}, black, 2),
    };
    for (const auto& t : turns) {
        // A new document for each turn, so the turns don't build on one another.
        Document doc(pattern(60, 48));
        for (const Item& item : marks) doc.add(item);
        // Has to be rendered before the transform below, which changes the document in place.
        const image::Image expected = t.op(doc.render());
        doc.transform(t.turn);
        const image::Image out = doc.render();
        // Comes before the pixel loop, which walks both buffers by one index. A quarter turn makes
        // the 60 x 48 image 48 wide, so a turn that left the size alone stops here.
        ASSERT_EQ(out.width, expected.width);
        int worst = 0;
        for (std::size_t i = 0; i < out.pixels.size(); ++i)
            worst = std::max(worst, std::abs(out.pixels[i] - expected.pixels[i]));
        EXPECT_LE(worst, 2) << static_cast<int>(t.turn);
    }
}

}  // namespace
