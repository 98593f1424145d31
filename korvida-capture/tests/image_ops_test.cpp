#include "image/image_ops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_blur.hpp"
#include "images.hpp"

namespace {

using Pixel = std::array<std::uint8_t, 4>;

image::Image make(std::uint32_t width, std::uint32_t height, const std::vector<Pixel>& pixels) {
    image::Image img = image::blank(width, height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        std::copy(pixels[i].begin(), pixels[i].end(), img.pixels.begin() + static_cast<std::ptrdiff_t>(i * 4));
    return img;
}

image::Image uniform(std::uint32_t width, std::uint32_t height, Pixel p) {
    return make(width, height, std::vector<Pixel>(std::size_t{width} * height, p));
}

Pixel at(const image::Image& img, std::uint32_t x, std::uint32_t y) {
    const std::size_t o = image::offset(img, x, y);
    return {img.pixels[o], img.pixels[o + 1], img.pixels[o + 2], img.pixels[o + 3]};
}

Pixel grey(std::uint8_t v) { return {v, v, v, 255}; }

// Pixel number i of a fixture: every channel tells which pixel it came from.
Pixel tagged(std::uint8_t i) {
    return {i, static_cast<std::uint8_t>(i + 100), static_cast<std::uint8_t>(i + 200), 255};
}

using image_fixture::random_image;

// --- crop -------------------------------------------------------------------------------------

struct CropCase {
    std::string name;
    std::uint32_t x, y, width, height;
    std::uint32_t out_width, out_height;
    std::uint8_t first;  // tag of the output's top-left pixel when it has one
};

TEST(ImageCrop, ClampsTheRectangleToTheImage) {
    // 4 x 3 image whose pixel (x, y) is tagged y * 4 + x.
    std::vector<Pixel> pixels;
    for (std::uint8_t i = 0; i < 12; ++i) pixels.push_back(tagged(i));
    const image::Image img = make(4, 3, pixels);
    const std::vector<CropCase> cases{
        {"inside", 1, 1, 2, 2, 2, 2, 5},
        {"whole image", 0, 0, 4, 3, 4, 3, 0},
        {"runs past the right and bottom", 2, 1, 10, 10, 2, 2, 6},
        {"starts outside", 4, 0, 2, 2, 0, 2, 0},
        {"zero width", 1, 1, 0, 2, 0, 2, 0},
        {"huge size does not wrap", 3, 2, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, 11},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.name);
        const image::Image out = image::crop(img, c.x, c.y, c.width, c.height);
        ASSERT_EQ(out.width, c.out_width);
        ASSERT_EQ(out.height, c.out_height);
        ASSERT_TRUE(image::valid(out));
        for (std::uint32_t y = 0; y < out.height; ++y) {
            for (std::uint32_t x = 0; x < out.width; ++x) {
                EXPECT_EQ(at(out, x, y), tagged(static_cast<std::uint8_t>(c.first + y * 4 + x)));
            }
        }
    }
}

// --- rotation ---------------------------------------------------------------------------------

TEST(ImageRotate, TurnsAThreeByTwoImageClockwise) {
    // A B C          D A
    // D E F   -->    E B
    //                F C
    const image::Image img = make(3, 2, {tagged(0), tagged(1), tagged(2), tagged(3), tagged(4), tagged(5)});
    const image::Image out = image::rotate_cw(img);
    ASSERT_EQ(out.width, 2u);
    ASSERT_EQ(out.height, 3u);
    const std::vector<std::uint8_t> expected{3, 0, 4, 1, 5, 2};
    for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(at(out, i % 2, i / 2), tagged(expected[i])) << "pixel " << i;
}

TEST(ImageRotate, FourTurnsRestoreAnImageLargerThanOneTile) {
    // Sizes that are not multiples of the tile size catch errors at the tile borders.
    const image::Image img = random_image(70, 33, 1, false);
    image::Image out = img;
    for (int i = 0; i < 4; ++i) out = image::rotate_cw(out);
    EXPECT_EQ(out.width, img.width);
    EXPECT_EQ(out.height, img.height);
    EXPECT_EQ(out.pixels, img.pixels);
    const image::Image once = image::rotate_cw(img);
    EXPECT_EQ(at(once, 32, 69), at(img, 69, 0));  // (x, y) -> (h - 1 - y, x)
    EXPECT_EQ(at(once, 0, 40), at(img, 40, 32));
}

// A B C    counter-clockwise: C F    mirrored left to right: C B A    top to bottom: D E F
// D E F                       B E                              F E D                   A B C
//                             A D
TEST(ImageTurn, CounterClockwiseAndMirrorsOfAThreeByTwoImage) {
    const image::Image img = make(3, 2, {tagged(0), tagged(1), tagged(2), tagged(3), tagged(4), tagged(5)});
    const struct {
        const char* name;
        image::Image (*turn)(const image::Image&);
        std::uint32_t width;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"counter-clockwise", image::rotate_ccw, 2, {2, 5, 1, 4, 0, 3}},
        {"left to right", image::flip_horizontal, 3, {2, 1, 0, 5, 4, 3}},
        {"top to bottom", image::flip_vertical, 3, {3, 4, 5, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        const image::Image out = c.turn(img);
        ASSERT_EQ(out.width, c.width) << c.name;
        ASSERT_EQ(out.height, 6 / c.width) << c.name;
        for (std::uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(at(out, i % c.width, i / c.width), tagged(c.expected[i])) << c.name << ", pixel " << i;
    }
}

TEST(ImageTurn, EachTurnIsUndoneByItsInverseOnALargeImage) {
    const image::Image img = random_image(70, 33, 2, false);
    EXPECT_EQ(image::rotate_cw(image::rotate_ccw(img)).pixels, img.pixels);
    EXPECT_EQ(image::flip_horizontal(image::flip_horizontal(img)).pixels, img.pixels);
    EXPECT_EQ(image::flip_vertical(image::flip_vertical(img)).pixels, img.pixels);
    EXPECT_EQ(at(image::rotate_ccw(img), 32, 0), at(img, 69, 32));  // (x, y) -> (y, w - 1 - x)
}

// --- nearest-neighbour resize -----------------------------------------------------------------

struct NearestCase {
    std::string name;
    std::uint32_t from, to;
    std::vector<std::uint8_t> picked;  // source index taken by each target pixel
};

TEST(ImageResizeNearest, TakesThePixelUnderEachTargetCentre) {
    const std::vector<NearestCase> cases{
        {"doubling repeats each pixel", 3, 6, {0, 0, 1, 1, 2, 2}},
        {"halving takes the right one of each pair", 4, 2, {1, 3}},
        {"three to two", 3, 2, {0, 2}},
        {"one to three", 1, 3, {0, 0, 0}},
        {"same size is a copy", 3, 3, {0, 1, 2}},
        {"pixelate up: 2 to 5, a centre on the seam takes the right pixel", 2, 5, {0, 0, 1, 1, 1}},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pixel> row;
        for (std::uint8_t i = 0; i < c.from; ++i) row.push_back(tagged(i));
        const image::Image across = image::resize_nearest(make(c.from, 1, row), c.to, 1);
        const image::Image down = image::resize_nearest(make(1, c.from, row), 1, c.to);
        ASSERT_EQ(across.width, c.to);
        ASSERT_EQ(down.height, c.to);
        for (std::uint32_t i = 0; i < c.to; ++i) {
            EXPECT_EQ(at(across, i, 0), tagged(c.picked[i])) << "column " << i;
            EXPECT_EQ(at(down, 0, i), tagged(c.picked[i])) << "row " << i;
        }
    }
}

TEST(ImageResizeNearest, EmptySizesGiveEmptyOrTransparentImages) {
    const image::Image img = uniform(3, 2, grey(9));
    EXPECT_EQ(image::resize_nearest(img, 0, 5).pixels.size(), 0u);
    const image::Image from_nothing = image::resize_nearest(image::blank(0, 0), 2, 2);
    ASSERT_TRUE(image::valid(from_nothing));
    EXPECT_EQ(from_nothing.width, 2u);
    EXPECT_EQ(at(from_nothing, 1, 1), (Pixel{0, 0, 0, 0}));
}

// --- triangle resize --------------------------------------------------------------------------

struct TriangleCase {
    std::string name;
    std::vector<std::uint8_t> from;
    std::vector<std::uint8_t> to;
};

TEST(ImageResizeTriangle, MatchesHandComputedTents) {
    const std::vector<TriangleCase> cases{
        // Halving: radius 2 source pixels, target centres at 1 and 3. Target 0 weighs pixels 0, 1, 2
        // by 0.75, 0.75, 0.25: (0 + 75 + 50) / 1.75 = 71.4. Target 1 weighs 1, 2, 3 by 0.25, 0.75,
        // 0.75: (25 + 150 + 30) / 1.75 = 117.1. Four-neighbour bilinear would give 50 and 120.
        {"halving widens the tent", {0, 100, 200, 40}, {71, 117}},
        // Doubling: centres at 0.25, 0.75, 1.25, 1.75 interpolate between the two pixels; the
        // outer ones see only the edge pixel.
        {"doubling interpolates", {0, 100}, {0, 25, 75, 100}},
        {"same size is a copy", {10, 20, 30}, {10, 20, 30}},
        // Shrinking six to one: a tent of radius 6 about 3 weighs the pixels 7/12, 9/12, 11/12,
        // 11/12, 9/12, 7/12 (sum 4.5): (0.75 * 60 + 0.9167 * 120) / 4.5 = 34.4.
        {"one pixel averages the whole row", {0, 60, 120, 0, 0, 0}, {34}},
    };
    for (const TriangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::uint32_t>(c.from.size());
        const auto m = static_cast<std::uint32_t>(c.to.size());
        std::vector<Pixel> row;
        for (std::uint8_t v : c.from) row.push_back(grey(v));
        const image::Image across = image::resize_triangle(make(n, 1, row), m, 1);
        const image::Image down = image::resize_triangle(make(1, n, row), 1, m);
        const std::vector<std::uint8_t> grey_across = image::resize_triangle_grey(c.from, n, 1, m, 1);
        for (std::uint32_t i = 0; i < m; ++i) {
            EXPECT_EQ(at(across, i, 0), grey(c.to[i])) << "column " << i;
            EXPECT_EQ(at(down, 0, i), grey(c.to[i])) << "row " << i;
            EXPECT_EQ(grey_across[i], c.to[i]) << "grey " << i;
        }
    }
}

TEST(ImageResizeTriangle, EverySourcePixelContributesWhenShrinkingEightfold) {
    // A lone bright pixel anywhere in a 16 x 16 block must show in the 2 x 2 result; sampling only
    // the neighbours of each target centre would miss most positions.
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x) {
            std::vector<std::uint8_t> block(256, 0);
            block[y * 16 + x] = 255;
            const std::vector<std::uint8_t> small = image::resize_triangle_grey(block, 16, 16, 2, 2);
            EXPECT_GT(small[(y / 8) * 2 + x / 8], 0) << x << ", " << y;
        }
    }
}

TEST(ImageResizeTriangle, KeepsAUniformImageUniform) {
    const Pixel colour{200, 30, 90, 170};
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes{{7, 3}, {1, 1}, {40, 40}, {123, 77}};
    for (auto [w, h] : sizes) {
        const image::Image out = image::resize_triangle(uniform(100, 60, colour), w, h);
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) ASSERT_EQ(at(out, x, y), colour) << w << "x" << h;
        }
    }
}

TEST(ImageResizeTriangle, TransparentPixelsLendNoColour) {
    const image::Image img = make(2, 1, {{255, 0, 0, 255}, {0, 255, 0, 0}});
    EXPECT_EQ(at(image::resize_triangle(img, 1, 1), 0, 0), (Pixel{255, 0, 0, 128}));
    const image::Image clear = uniform(4, 4, {0, 255, 0, 0});
    EXPECT_EQ(at(image::resize_triangle(clear, 2, 2), 1, 1), (Pixel{0, 0, 0, 0}));
}

TEST(ImageResizeTriangle, QuartersTheSidesOfAGreyImage) {
    // The text-recognition downscale: 4:1 on both axes, a one-row strip stays one row.
    std::vector<std::uint8_t> grey(400 * 8);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i % 251);
    EXPECT_EQ(image::resize_triangle_grey(grey, 400, 8, 100, 2).size(), 200u);
    const std::vector<std::uint8_t> strip(400, 77);
    EXPECT_EQ(image::resize_triangle_grey(strip, 400, 1, 100, 1), std::vector<std::uint8_t>(100, 77));
}

// --- Gaussian blur ----------------------------------------------------------------------------

// Straightforward reference: a sampled Gaussian over every pixel of the patch, renormalised over
// the pixels that exist, with premultiplied alpha, in double precision: the premultiplied
// channels before rounding.
std::vector<double> exact_blur(const image::Image& patch, double sigma) {
    const std::uint32_t w = patch.width, h = patch.height;
    std::vector<double> pm(patch.pixels.size());
    for (std::size_t i = 0; i < pm.size(); i += 4) {
        const double a = patch.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) pm[i + c] = patch.pixels[i + c] * a / 255.0;
        pm[i + 3] = a;
    }
    const auto pass = [sigma](const std::vector<double>& in, std::uint32_t lines, std::uint32_t length,
                              std::size_t step, std::size_t line_step) {
        std::vector<double> out(in.size());
        for (std::uint32_t line = 0; line < lines; ++line) {
            for (std::uint32_t i = 0; i < length; ++i) {
                double acc[4] = {}, weight = 0;
                for (std::uint32_t j = 0; j < length; ++j) {
                    const double d = static_cast<double>(i) - j;
                    const double g = std::exp(-d * d / (2 * sigma * sigma));
                    weight += g;
                    for (std::size_t c = 0; c < 4; ++c) acc[c] += g * in[line * line_step + j * step + c];
                }
                for (std::size_t c = 0; c < 4; ++c) out[line * line_step + i * step + c] = acc[c] / weight;
            }
        }
        return out;
    };
    pm = pass(pm, h, w, 4, std::size_t{w} * 4);    // along rows
    return pass(pm, w, h, std::size_t{w} * 4, 4);  // down columns
}

image::Image reference_blur(const image::Image& patch, double sigma) {
    const std::vector<double> pm = exact_blur(patch, sigma);
    image::Image out = image::blank(patch.width, patch.height);
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    for (std::size_t i = 0; i < pm.size(); i += 4) {
        out.pixels[i + 3] = byte(pm[i + 3]);
        if (out.pixels[i + 3] == 0) continue;
        for (std::size_t c = 0; c < 3; ++c) out.pixels[i + c] = byte(pm[i + c] * 255.0 / pm[i + 3]);
    }
    return out;
}

struct BlurCase {
    std::string name;
    std::uint32_t width, height;
    float sigma;
    bool opaque;
};

TEST(ImageGaussianBlur, MatchesASampledGaussianWithinOneLevel) {
    const std::vector<BlurCase> cases{
        {"sigma 1", 23, 17, 1.0f, true},
        {"sigma 2.5, uneven alpha", 31, 9, 2.5f, false},
        {"sigma 15 wider than the patch is tall", 70, 12, 15.0f, true},
        {"sigma 15, more than one strip of each kind", 90, 40, 15.0f, false},
        {"sigma 80 on a small patch", 37, 26, 80.0f, true},
        {"single row", 50, 1, 4.0f, true},
        {"single column", 1, 45, 6.0f, false},
        {"single pixel", 1, 1, 30.0f, false},
    };
    unsigned seed = 7;
    for (const BlurCase& c : cases) {
        SCOPED_TRACE(c.name);
        const image::Image patch = random_image(c.width, c.height, ++seed, c.opaque);
        const image::Image got = image::gaussian_blur(patch, c.sigma);
        const image::Image want = reference_blur(patch, c.sigma);
        ASSERT_EQ(got.width, c.width);
        ASSERT_EQ(got.height, c.height);
        int worst = 0;
        for (std::size_t i = 0; i < got.pixels.size(); ++i) {
            // Colour of a nearly transparent pixel is ill-conditioned; compare it only where it shows.
            if (i % 4 != 3 && want.pixels[i | 3] < 8) continue;
            worst = std::max(worst, std::abs(got.pixels[i] - want.pixels[i]));
        }
        EXPECT_LE(worst, 1);
    }
}

// Small strengths on opaque regions take the short kernel: every byte lies within 0.6 levels of
// the exact Gaussian's unrounded value (rounding alone accounts for 0.5), near the edges as well,
// on noise (every weight's rounding shows) and on a hard black-and-white step.
TEST(ImageGaussianBlur, ShortKernelStaysWithinSixTenthsOfALevel) {
    const struct {
        const char* name;
        image::Image patch;
        float sigma;
    } cases[] =
        {
            {"sigma 0.5 on noise", random_image(41, 23, 90, true), 0.5f},
            {"sigma 1 on noise", random_image(40, 30, 91, true), 1.0f},
            {"sigma 1.9 on noise", random_image(37, 29, 92, true), 1.9f},
            {"sigma 1.9 on noise, taller than wide", random_image(9, 60, 93, true), 1.9f},
            {"sigma 1.9, patch narrower than the kernel", random_image(5, 7, 94, true), 1.9f},
            {"single row at sigma 1.5", random_image(50, 1, 95, true), 1.5f},
            {"single pixel at sigma 1.5", random_image(1, 1, 96, true), 1.5f},
            {"a black-and-white step at sigma 1.2",
             [] {
        image::Image step = image::blank(32, 16);
        for (std::size_t i = 0; i < step.pixels.size(); i += 4) {
            const std::uint8_t v = (i / 4) % 32 < 16 ? 0 : 255;
            step.pixels[i] = step.pixels[i + 1] = step.pixels[i + 2] = v;
            step.pixels[i + 3] = 255;
        }
        return step;
             }(),
             1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image::Image got = c.patch;
        image::blur::opaque(got, {0, 0, c.patch.width, c.patch.height}, c.sigma);
        const std::vector<double> want = exact_blur(c.patch, c.sigma);
        double worst = 0;
        for (std::size_t i = 0; i < got.pixels.size(); ++i) {
            if (i % 4 == 3) {
                ASSERT_EQ(got.pixels[i], 255);
                continue;
            }
            worst = std::max(worst, std::abs(got.pixels[i] - want[i]));
        }
        EXPECT_LE(worst, 0.6);
        if (c.patch.pixels.size() > 4) {
            EXPECT_NE(got.pixels, c.patch.pixels);
        }
    }
}

TEST(ImageGaussianBlur, KeepsAUniformPatchUniformUpToItsEdges) {
    // A patch blurred as if it were padded with black would darken towards its border.
    const Pixel colour{250, 128, 3, 255};
    for (float sigma : {1.0f, 7.0f, 80.0f}) {
        const image::Image out = image::gaussian_blur(uniform(41, 23, colour), sigma);
        for (std::uint32_t y = 0; y < out.height; ++y) {
            for (std::uint32_t x = 0; x < out.width; ++x) ASSERT_EQ(at(out, x, y), colour) << "sigma " << sigma;
        }
    }
}

TEST(ImageGaussianBlur, SpreadsOnlyWithinThePatch) {
    // Left half black, right half white: the blurred edge is a smooth ramp, symmetric about the
    // middle, and the outer columns stay pulled towards their own side, not towards outside.
    std::vector<Pixel> pixels;
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 40; ++x) pixels.push_back(grey(x < 20 ? 0 : 255));
    }
    const image::Image out = image::gaussian_blur(make(40, 5, pixels), 3.0f);
    for (std::uint32_t x = 0; x < 20; ++x) {
        const int left = at(out, x, 2)[0];
        const int right = at(out, 39 - x, 2)[0];
        EXPECT_NEAR(left + right, 255, 1) << x;
        if (x > 0) {
            EXPECT_GE(left, at(out, x - 1, 2)[0]) << x;
        }
    }
    EXPECT_EQ(at(out, 0, 0)[0], 0);
    EXPECT_EQ(at(out, 39, 4)[0], 255);
    EXPECT_GT(at(out, 19, 2)[0], 60);  // the edge did blur
}

TEST(ImageGaussianBlur, ClampsTheStrengthToOneThroughEighty) {
    const image::Image patch = random_image(30, 20, 3, true);
    EXPECT_EQ(image::gaussian_blur(patch, 0.2f).pixels, image::gaussian_blur(patch, 1.0f).pixels);
    EXPECT_EQ(image::gaussian_blur(patch, std::nanf("")).pixels, image::gaussian_blur(patch, 1.0f).pixels);
    EXPECT_EQ(image::gaussian_blur(patch, 200.0f).pixels, image::gaussian_blur(patch, 80.0f).pixels);
    EXPECT_NE(image::gaussian_blur(patch, 2.0f).pixels, image::gaussian_blur(patch, 1.0f).pixels);
}

TEST(ImageGaussianBlur, TransparentPixelsLendNoColour) {
    std::vector<Pixel> pixels;
    for (std::uint32_t i = 0; i < 12 * 12; ++i)
        pixels.push_back((i / 12 + i % 12) % 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 0});
    const image::Image out = image::gaussian_blur(make(12, 12, pixels), 2.0f);
    for (std::uint32_t y = 0; y < 12; ++y) {
        for (std::uint32_t x = 0; x < 12; ++x) {
            const Pixel p = at(out, x, y);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[0], 255);
            EXPECT_NEAR(p[3], 128, 20);
        }
    }
}

TEST(ImageGaussianBlur, EmptyPatchStaysEmpty) {
    const image::Image out = image::gaussian_blur(image::blank(0, 7), 5.0f);
    EXPECT_EQ(out.width, 0u);
    EXPECT_EQ(out.height, 7u);
    EXPECT_TRUE(out.pixels.empty());
}

// The opaque path skips the alpha weighting; on an opaque region it must give what the weighted
// path gives. The two round differently only where a colour lands within float noise of a half
// (the weighted path divides by an alpha that filters to 255 give or take a few ulps), so a byte
// may differ by one, rarely, and alpha stays 255 in both.
TEST(ImageGaussianBlur, OpaquePathMatchesTheWeightedPath) {
    struct Case {
        std::string name;
        std::uint32_t width, height;
        float sigma;
    };
    const std::vector<Case> cases{
        {"sigma 1", 64, 48, 1.0f},
        {"sigma 15, partial strip and block", 75, 37, 15.0f},
        {"sigma 80", 50, 90, 80.0f},
        {"single row", 61, 1, 3.0f},
        {"single column", 1, 33, 3.0f},
        {"single pixel", 1, 1, 9.0f},
        {"screen-sized patch", 600, 400, 15.0f},
    };
    unsigned seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const image::Image patch = random_image(c.width, c.height, ++seed, true);
        const image::blur::Region all{0, 0, c.width, c.height};
        image::Image fast = patch, weighted = patch;
        image::blur::opaque(fast, all, c.sigma);
        image::blur::weighted(weighted, all, c.sigma);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fast.pixels.size(); ++i) {
            if (i % 4 == 3) {
                ASSERT_EQ(fast.pixels[i], 255);
                ASSERT_EQ(weighted.pixels[i], 255);
                continue;
            }
            ASSERT_LE(std::abs(fast.pixels[i] - weighted.pixels[i]), 1) << "byte " << i;
            differing += fast.pixels[i] != weighted.pixels[i];
        }
        // Measured: none at sigma 1 to 15 on small patches, 0.13 % of the bytes at sigma 80. A bias
        // such as a lost rounding half would move about half of them.
        EXPECT_LE(differing, fast.pixels.size() / 100);
    }
}

// The AVX2 build of the loops does the same float operations in the same order as the baseline
// build, so it must give the same bytes, on both paths, partial strips and blocks included.
TEST(ImageGaussianBlur, WideLoopsGiveTheBaselineBytes) {
    if (image::blur::fastest_loops() != image::blur::Loops::wide) GTEST_SKIP() << "this processor has no AVX2";
    struct Case {
        std::string name;
        std::uint32_t width, height;
        float sigma;
        bool opaque;
    };
    const std::vector<Case> cases{
        {"opaque, partial strip and block", 75, 37, 15.0f, true},
        {"translucent, partial strip and block", 75, 37, 15.0f, false},
        {"opaque screen-sized patch", 600, 400, 15.0f, true},
        {"translucent at sigma 80", 50, 90, 80.0f, false},
        {"single row at sigma 1", 61, 1, 1.0f, true},
        {"single column", 1, 33, 3.0f, false},
    };
    unsigned seed = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const image::Image patch = random_image(c.width, c.height, ++seed, c.opaque);
        const image::blur::Region all{0, 0, c.width, c.height};
        image::Image baseline = patch, wide = patch;
        const auto blur = c.opaque ? image::blur::opaque : image::blur::weighted;
        blur(baseline, all, c.sigma, image::blur::Loops::baseline);
        blur(wide, all, c.sigma, image::blur::Loops::wide);
        EXPECT_EQ(wide.pixels, baseline.pixels);
        EXPECT_NE(wide.pixels, patch.pixels);
    }
}

// Blurring a rectangle in place gives the blur of its crop and leaves everything else alone,
// whichever path the rectangle's own alpha picks.
TEST(ImageGaussianBlur, RegionInPlaceEqualsTheBlurredCrop) {
    struct Case {
        std::string name;
        bool opaque_image;
        std::uint32_t x, y, width, height;
    };
    image::Image mixed = random_image(90, 70, 5, false);
    // An opaque window inside a translucent image: only the rectangle decides the path.
    for (std::uint32_t y = 10; y < 40; ++y)
        for (std::uint32_t x = 20; x < 70; ++x) mixed.pixels[image::offset(mixed, x, y) + 3] = 255;
    const std::vector<Case> cases{
        {"opaque image, inner rectangle", true, 13, 7, 41, 29},
        {"opaque rectangle in a translucent image", false, 20, 10, 50, 30},
        {"translucent rectangle", false, 3, 40, 60, 25},
        {"rectangle on the right and bottom edges", true, 50, 33, 40, 37},
        {"rectangle clamped to the image", false, 70, 60, 500, 500},
        {"whole image", false, 0, 0, 90, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const image::Image before = c.opaque_image ? random_image(90, 70, 6, true) : mixed;
        image::Image after = before;
        image::gaussian_blur_region(after, c.x, c.y, c.width, c.height, 6.0f);
        const image::Image want = image::gaussian_blur(image::crop(before, c.x, c.y, c.width, c.height), 6.0f);
        for (std::uint32_t y = 0; y < before.height; ++y) {
            for (std::uint32_t x = 0; x < before.width; ++x) {
                const bool inside = x >= c.x && y >= c.y && x - c.x < want.width && y - c.y < want.height;
                ASSERT_EQ(at(after, x, y), inside ? at(want, x - c.x, y - c.y) : at(before, x, y)) << x << ", " << y;
            }
        }
    }
}

// --- channel conversions ----------------------------------------------------------------------

TEST(ImageGreyscale, UsesBt601LumaAndIgnoresAlpha) {
    const image::Image img = make(
        6, 1,
        {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {10, 200, 50, 7}});
    // 0.299 * 255 = 76.2, 0.587 * 255 = 149.7, 0.114 * 255 = 29.1, 3 + 117.4 + 5.7 = 126.1
    EXPECT_EQ(image::greyscale(img), (std::vector<std::uint8_t>{255, 0, 76, 150, 29, 126}));
}

TEST(ImageToRgb, DropsAlphaWithoutCompositing) {
    const image::Image img = make(2, 1, {{1, 2, 3, 0}, {250, 251, 252, 128}});
    EXPECT_EQ(image::to_rgb(img), (std::vector<std::uint8_t>{1, 2, 3, 250, 251, 252}));
}

}  // namespace
