// A bounded random and mutation driver for the QR reader, run under AddressSanitizer and
// UndefinedBehaviorSanitizer: arbitrary images must never crash it or make it read out of
// bounds, and a damaged code either reads as itself or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "qr/qr_reader.hpp"
#include "qr_encode.hpp"

namespace {

using qr_fixture::Grey;

// Passes when nothing is read, so the only failure is a wrong payload, compared byte for byte with
// the encoded text. Tests built on this say nothing about how much damage the reader recovers
// from.
void expect_reads_or_not(const Grey& image, const std::string& original, const std::string& what) {
    const auto code = qr::read(image.pixels, image.width, image.height);
    if (code) {
        EXPECT_EQ(std::string(code->bytes.begin(), code->bytes.end()), original) << what;
    }
}

TEST(QrRobustness, RandomImagesOfAnyShape) {
    // The fixed seed repeats the same generator sequence on each run, so a trial number in a
    // failure message leads back to its image.
    std::mt19937 random(1234);
    const std::pair<std::uint32_t, std::uint32_t> shapes[] = {
        {1, 1}, {1, 700}, {700, 1}, {2, 3}, {7, 7}, {8, 8}, {9, 17}, {40, 40}, {63, 65}, {250, 180}, {511, 3}, {3, 511},
    };
    for (const auto& [w, h] : shapes) {
        const Grey image = qr_fixture::random_grey(random, w, h);
        EXPECT_FALSE(qr::read(image.pixels, image.width, image.height).has_value()) << w << "x" << h;
    }
    // Noise holds no code: whatever read_all returned would be a false read.
    for (int trial = 0; trial < 20; ++trial) {
        std::uniform_int_distribution<std::uint32_t> side(1, 320);
        const Grey image = qr_fixture::random_grey(random, side(random), side(random));
        EXPECT_TRUE(qr::read_all(image.pixels, image.width, image.height).empty())
            << "trial " << trial << ", " << image.width << "x" << image.height;
    }
}

TEST(QrRobustness, ImagesFullOfFinderLikePatterns) {
    std::mt19937 random(99);
    for (int trial = 0; trial < 6; ++trial) {
        // Finder-like squares drive the grouping and sampling stages with many false triples.
        const Grey image = qr_fixture::decoys(random, 400, 300, 40 + 40 * trial, 6);
        EXPECT_TRUE(qr::read_all(image.pixels, image.width, image.height).empty()) << "trial " << trial;
    }
    // A regular lattice of identical patterns forms countless right-angled triples.
    Grey lattice = qr_fixture::canvas(480, 480, 255);
    // Each pattern is 28 pixels wide, seven modules of 4, on a pitch of 40, which leaves 12 light
    // pixels between neighbours; 12 x 40 fills the 480 pixels exactly.
    for (int gy = 0; gy < 12; ++gy)
        for (int gx = 0; gx < 12; ++gx)
            for (int py = 0; py < 28; ++py)
                for (int px = 0; px < 28; ++px) {
                    const int u = px / 4, v = py / 4;
                    // The minimum is the distance to the pattern's nearest edge: 0 is the dark
                    // outer ring, 1 the light ring, 2 and 3 the dark 3 x 3 core. A cut through the
                    // middle therefore runs 1:1:3:1:1, as in a real finder.
                    const bool dark = std::min({u, v, 6 - u, 6 - v}) != 1;
                    lattice
                        .pixels[static_cast<std::size_t>(gy * 40 + py) * 480 + static_cast<std::size_t>(gx * 40 + px)] =
                        dark ? 0 : 255;
                }
    EXPECT_FALSE(qr::read(lattice.pixels, lattice.width, lattice.height).has_value());
}

TEST(QrRobustness, MutatedCodesReadAsThemselvesOrNotAtAll) {
    std::mt19937 random(2024);
    const std::string texts[] = {"mutation", "https://example.com/a/longer/path?with=query&and=more", "1234567890"};
    // Counts on across texts and versions, six rounds to a symbol, so it is a multiple of 6
    // wherever a new symbol is placed. The module size then alternates between 2 and 3.4 pixels
    // and the angle steps through 0, 3, 6, 9 and 12 degrees.
    int trial = 0;
    for (const std::string& text : texts) {
        for (int version : {1, 5, 12}) {
            const qr_fixture::Matrix m = qr_fixture::encode(text, version, QR_ECLEVEL_M);
            // An empty matrix leaves nothing to draw; the combination is skipped and trial stays
            // as it is.
            if (m.size == 0) continue;
            const double module = 2 + (trial % 4) * 0.7;
            // Five modules of margin on each side before turning: a 21-module symbol at 2 pixels
            // gives (21 + 10) x 2 = 62.
            const auto side = static_cast<std::uint32_t>((m.size + 10) * module);
            Grey clean = qr_fixture::canvas(side, side, 255);
            qr_fixture::Placement p;
            p.centre_x = side / 2.0;
            p.centre_y = side / 2.0;
            p.module = module;
            p.degrees = (trial % 5) * 3.0;
            qr_fixture::draw(clean, m, p);

            for (int round = 0; round < 6; ++round, ++trial) {
                // Each round damages a fresh copy, so the kinds of damage never add up.
                Grey image = clean;
                std::uniform_int_distribution<std::size_t> pixel(0, image.pixels.size() - 1);
                switch (round) {
                case 0:  // scattered pixel flips
                    // At side 62 this makes 3844 / 50 = 76 flips. Positions may repeat, and a
                    // second flip of the same pixel restores it.
                    for (int i = 0; i < static_cast<int>(image.pixels.size() / 50); ++i)
                        image.pixels[pixel(random)] ^= 0xFF;
                    break;
                case 1:  // a band of rows wiped
                    for (std::uint32_t y = side / 3; y < side / 3 + side / 8; ++y)
                        std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * side), side,
                                    std::uint8_t{255});
                    break;
                case 2:  // cropped through the symbol
                    // Rows are stored top to bottom, so cutting the buffer's tail drops the bottom
                    // third. Height and buffer must shrink together, because the reader is given
                    // both.
                    image.height = side * 2 / 3;
                    image.pixels.resize(std::size_t{image.width} * image.height);
                    break;
                case 3:  // rows shifted sideways by random amounts
                    // Each row turns left by 0, 1 or 2 pixels on its own, and what leaves on the
                    // left returns on the right, so the row length stays the same.
                    for (std::uint32_t y = 0; y < side; ++y)
                        std::rotate(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * side),
                                    image.pixels.begin() + static_cast<std::ptrdiff_t>(y * side + random() % 3),
                                    image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * side));
                    break;
                case 4:  // shrunk below a pixel per module
                    image = qr_fixture::resample(image, 0.45);
                    break;
                default:  // random bytes poured over a quarter of the image
                    for (std::size_t i = 0; i < image.pixels.size() / 4; ++i)
                        image.pixels[pixel(random)] = static_cast<std::uint8_t>(random());
                    break;
                }
                // The round equals trial % 6, so the number in the message also tells which damage
                // was applied.
                expect_reads_or_not(image, text, "trial " + std::to_string(trial));
            }
        }
    }
}

TEST(QrRobustness, ExtremeFlatAndPeriodicImages) {
    const std::uint32_t w = 300, h = 200;
    Grey black = qr_fixture::canvas(w, h, 0);
    Grey checker = qr_fixture::canvas(w, h, 0);
    Grey stripes = qr_fixture::canvas(w, h, 0);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            checker.pixels[y * w + x] = ((x + y) % 2) ? 255 : 0;
            // Bars three pixels wide, the same in every row: horizontal scans see regular runs
            // while vertical scans see no change at all.
            stripes.pixels[y * w + x] = (x / 3 % 2) ? 255 : 0;
        }
    for (const Grey* image : {&black, &checker, &stripes})
        EXPECT_FALSE(qr::read(image->pixels, image->width, image->height).has_value());
}

}  // namespace
