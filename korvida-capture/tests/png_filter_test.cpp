// Row filters: every filter undone by the reconstruction of ISO/IEC 15948 (written here
// independently, with the Paeth predictor as that standard spells it) gives the row back,
// and the choice picks the filter that predicts a row exactly.
#include "png/png_filter.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

using Row = std::vector<std::uint8_t>;

// The neighbours are a on the left, b above and c above-left; the one nearest to a + b - c wins,
// with ties going to a, then b. For a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and
// 6, so b is returned. Plain ints matter: p can run from -255 to 510.
int spec_paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Works left to right because each byte's left neighbour is read from the output already rebuilt.
// The row above must be unfiltered and at least as long as the filtered one.
Row reconstruct(png::Filter filter, const Row& filtered, const Row& above, std::size_t bpp) {
    Row out(filtered.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The first pixel has no left or above-left neighbour, so both count as zero.
        const int a = i >= bpp ? out[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case png::Filter::none:
            predicted = 0;
            break;
        case png::Filter::sub:
            predicted = a;
            break;
        case png::Filter::up:
            predicted = b;
            break;
        case png::Filter::average:
            // The sum is taken in int, so 200 and 100 give 150; wrapped to a byte first, they
            // would give 22.
            predicted = (a + b) / 2;
            break;
        case png::Filter::paeth:
            predicted = spec_paeth(a, b, c);
            break;
        }
        // The cast wraps modulo 256, which undoes a residual that wrapped: 250 + 10 becomes 4.
        out[i] = static_cast<std::uint8_t>(filtered[i] + predicted);
    }
    return out;
}

// The same seed gives the same row on every run, and only the low eight bits of each draw are
// kept.
Row random_row(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Row row(n);
    for (auto& b : row) b = static_cast<std::uint8_t>(rng());
    return row;
}

// A row whose first pixel is grey level `first` and whose every later byte the predictor
// reproduces exactly from the byte to its left, the one above and the one above-left.
Row predicted_by(const Row& above, std::size_t bpp, int first, const std::function<int(int, int, int)>& predictor) {
    Row row(above.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Testing i < bpp first also keeps i - bpp from going below zero. Predictions wrap to a
        // byte, so one above 255 becomes 0.
        row[i] = static_cast<std::uint8_t>(i < bpp ? first : predictor(row[i - bpp], above[i], above[i - bpp]));
    }
    return row;
}

// The order counts: the smallest-sum test keeps the earlier entry on a tie.
constexpr png::Filter all_filters[] = {png::Filter::none, png::Filter::sub, png::Filter::up, png::Filter::average,
                                       png::Filter::paeth};

TEST(PngFilter, EveryFilterIsUndoneByTheStandardReconstruction) {
    for (const int channels : {3, 4}) {
        const auto bpp = static_cast<std::size_t>(channels);
        // A single pixel exercises only bytes without a left neighbour.
        for (const std::size_t pixels : {1u, 2u, 37u, 1000u}) {
            const Row above = random_row(pixels * bpp, static_cast<unsigned>(pixels));
            const Row row = random_row(pixels * bpp, static_cast<unsigned>(pixels + 1));
            for (const png::Filter filter : all_filters) {
                Row filtered(row.size());
                png::apply(filter, row, above, channels, filtered);
                EXPECT_EQ(reconstruct(filter, filtered, above, bpp), row)
                    << "filter " << int(filter) << ", " << channels << " channels, " << pixels << " pixels";
            }
        }
    }
}

TEST(PngFilter, ChoosesTheFilterThatPredictsTheRow) {
    const std::size_t bpp = 3;
    const Row above = random_row(300, 7);
    const Row zeros(300, 0);
    const struct {
        // Some cases rest on ties: a zero row costs nothing under none or sub, and under a zero
        // row, Paeth predicts the left byte just as sub does. The lower filter is expected each
        // time.
        const char* name;
        Row row;
        const Row& above;
        png::Filter expected;
    } cases[] = {
        {"the row above repeated", above, above, png::Filter::up},
        {"all zeros under noise", zeros, above, png::Filter::none},
        {"one colour across the first row", predicted_by(zeros, bpp, 77, [](int a, int, int) { return a; }), zeros,
         png::Filter::sub},
        {"the row above, one brighter", predicted_by(above, bpp, 200, [](int, int b, int) { return b + 1; }), above,
         png::Filter::up},
        {"the mean of left and above", predicted_by(above, bpp, 200, [](int a, int b, int) { return (a + b) / 2; }),
         above, png::Filter::average},
    };
    for (const auto& c : cases) EXPECT_EQ(png::choose(c.row, c.above, 3), c.expected) << c.name;
}

// A residual counts by its distance from zero in either direction, modulo 256: 3 adds 3, 255 adds
// 1 and 128 adds 128.
std::uint64_t magnitude_sum(const Row& filtered) {
    std::uint64_t sum = 0;
    for (const std::uint8_t r : filtered) sum += static_cast<std::uint64_t>(std::min<int>(r, 256 - r));
    return sum;
}

// The choice on rows of every kind (noise, smooth and noisy gradients, strokes) is the filter whose
// output, as apply writes it, has the smallest sum; ties go to the lower filter number. Rows up to
// 128 bytes, which are summed whole.
TEST(PngFilter, ChoiceHasTheSmallestSumOfMagnitudes) {
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        const int channels = 3 + round % 2;
        // Whole pixels only: 1 to 42 of three channels or 1 to 32 of four, so never more than 128
        // bytes.
        const std::size_t n = static_cast<std::size_t>(channels) * (1 + rng() % static_cast<unsigned>(128 / channels));
        const int kind = round % 4;
        Row above(n), row(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Ranges from -4 to 4; the cast comes before the subtraction so that the result can be
            // negative.
            const int noise = static_cast<int>(rng() % 9) - 4;
            switch (kind) {
            case 0:
                above[i] = static_cast<std::uint8_t>(rng());
                row[i] = static_cast<std::uint8_t>(rng());
                break;
            case 1:
                above[i] = static_cast<std::uint8_t>(i / 3 * 2);
                row[i] = static_cast<std::uint8_t>(static_cast<int>(i / 3 * 2) + 3 + noise);
                break;
            case 2:
                above[i] = static_cast<std::uint8_t>(100 + noise + static_cast<int>(i % 40));
                // The offset from the row above grows by 9 every 60 bytes.
                row[i] = static_cast<std::uint8_t>(above[i] + (i / 60) * 9);
                break;
            default:
                above[i] = (i / 4) % 5 < 2 ? 20 : 250;
                // Adding the round shifts the strokes, so their alignment with the row above
                // varies.
                row[i] = (i / 4 + static_cast<std::size_t>(round)) % 7 < 2 ? 20 : 250;
                break;
            }
        }
        png::Filter best = png::Filter::none;
        std::uint64_t best_sum = UINT64_MAX;
        for (const png::Filter filter : all_filters) {
            Row filtered(n);
            png::apply(filter, row, above, channels, filtered);
            // Strictly less, so an equal sum never replaces an earlier filter.
            if (const std::uint64_t sum = magnitude_sum(filtered); sum < best_sum) {
                best_sum = sum;
                best = filter;
            }
        }
        EXPECT_EQ(png::choose(row, above, channels), best) << "round " << round << ", kind " << kind;
    }
}

}  // namespace
