/*
 * Exercises stitch::Rows, which reduces each image row to a signature of sampled colours and a
 * hash. The first tests build Rows from painted images to show which columns are sampled, what the
 * hash covers and which samples count in alignment_error. The later ones fill in signatures by
 * hand, so that the expected error can be worked out on paper, and check that
 * alignment_error_below gives that same number or nothing, depending on the bound.
 */
#include "capture/rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Pixel (x, y) carries its own coordinates, so a signature shows which columns it sampled.
image::Image coordinates(std::uint32_t width, std::uint32_t height) {
    image::Image img = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = image::offset(img, x, y);
            // The column is split over two bytes, low in red and high in green, because widths
            // here go beyond 255: x = 1836 is stored as 44 and 7.
            img.pixels[at] = static_cast<std::uint8_t>(x & 0xff);
            img.pixels[at + 1] = static_cast<std::uint8_t>(x >> 8);
            img.pixels[at + 2] = static_cast<std::uint8_t>(y);
            img.pixels[at + 3] = 255;
        }
    }
    return img;
}

// Undoes the split made by coordinates(): sample k starts at byte 3 * k, and bytes 44 and 7 give
// 44 + 7 * 256 = 1836.
std::vector<std::uint32_t> sampled_columns(const stitch::Signature& signature) {
    std::vector<std::uint32_t> columns;
    for (std::size_t k = 0; k < stitch::signature_samples; ++k) {
        columns.push_back(signature[3 * k] | (std::uint32_t{signature[3 * k + 1]} << 8));
    }
    return columns;
}

std::vector<std::uint32_t> iota(std::uint32_t first, std::uint32_t step) {
    std::vector<std::uint32_t> result;
    for (std::uint32_t k = 0; k < stitch::signature_samples; ++k) result.push_back(first + k * step);
    return result;
}

struct ColumnCase {
    const char* name;
    std::uint32_t width;
    std::vector<std::uint32_t> columns;
};

// Sample k is expected at column width * (k + 1) / 23, rounded down. At width 1920, sample 0 falls
// at 83.47 and gives 83. At width 2 the result turns from 0 to 1 at sample 11, where 24 / 23 first
// reaches 1.
TEST(StitchRows, SamplesColumnsAtTwentyThirdsOfTheWidth) {
    const std::vector<ColumnCase> cases = {
        {"23 wide: columns 1 to 22, never the left edge", 23, iota(1, 1)},
        {"1 wide: column 0 twenty-two times", 1, std::vector<std::uint32_t>(22, 0)},
        {"46 wide: every second column", 46, iota(2, 2)},
        {"2 wide: left half, then the last column", 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"1920 wide: rounded down", 1920, {83,   166,  250,  333,  417,  500,  584,  667,  751,  834,  918,
                                           1001, 1085, 1168, 1252, 1335, 1419, 1502, 1586, 1669, 1753, 1836}},
    };
    for (const ColumnCase& c : cases) {
        const stitch::Rows rows = stitch::Rows::build(coordinates(c.width, 3));
        ASSERT_EQ(rows.rows.size(), 3u) << c.name;
        ASSERT_EQ(rows.hashes.size(), 3u) << c.name;
        EXPECT_EQ(sampled_columns(rows.rows[0]), c.columns) << c.name;
        for (std::uint32_t y = 0; y < 3; ++y) {
            EXPECT_EQ(rows.rows[y][2], y) << c.name << ": the blue byte of row " << y;
        }
    }
}

std::uint64_t fnv1a_of(std::string_view text) {
    return stitch::fnv1a({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(StitchRows, HashIsThePublishedFnv1a) {
    // Test vectors published with the FNV reference code.
    EXPECT_EQ(fnv1a_of(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a_of("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a_of("foobar"), 0x85944171f73967e8ull);

    // The stored hash must cover exactly the signature bytes: with a row number mixed in, equal
    // rows at different heights would no longer match.
    const stitch::Rows rows = stitch::Rows::build(coordinates(200, 4));
    for (std::size_t y = 0; y < 4; ++y) EXPECT_EQ(rows.hashes[y], stitch::fnv1a(rows.rows[y])) << y;
}

void paint(image::Image& img, std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
           std::uint8_t a = 255) {
    const std::size_t at = image::offset(img, x, y);
    img.pixels[at] = r;
    img.pixels[at + 1] = g;
    img.pixels[at + 2] = b;
    img.pixels[at + 3] = a;
}

image::Image uniform(std::uint32_t width, std::uint32_t height, std::uint8_t grey) {
    image::Image img = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) paint(img, x, y, grey, grey, grey);
    }
    return img;
}

TEST(StitchRows, RowsOfOneColourShareAHashAndAlphaIsIgnored) {
    image::Image img = uniform(50, 3, 200);
    paint(img, 7, 2, 200, 200, 200, 0);  // a transparent pixel of the same colour
    const stitch::Rows rows = stitch::Rows::build(img);
    EXPECT_EQ(rows.hashes[0], rows.hashes[1]);
    EXPECT_EQ(rows.rows[0], rows.rows[2]);
    EXPECT_EQ(rows.hashes[0], rows.hashes[2]);

    const stitch::Rows other = stitch::Rows::build(uniform(50, 3, 201));
    EXPECT_NE(rows.hashes[0], other.hashes[0]);
}

// A change of one pixel in row 0 of a uniform 230-wide frame (samples at columns 10, 20, ... 220).
struct ChangeCase {
    const char* name;
    std::uint32_t column;
    bool changes_hash;
    bool changes_error;
};

TEST(StitchRows, OnlyEvenSamplesCountInTheAlignmentError) {
    const std::vector<ChangeCase> cases = {
        {"even sample 0", 10, true, true},
        {"even sample 20", 210, true, true},
        {"odd sample 1", 20, true, false},
        {"odd sample 21", 220, true, false},
        {"column between samples", 15, false, false},
        {"left edge", 0, false, false},
    };
    const stitch::Rows base = stitch::Rows::build(uniform(230, 1, 100));
    for (const ChangeCase& c : cases) {
        image::Image img = uniform(230, 1, 100);
        // Red drops by 10 and blue rises by 10, so signed differences would cancel to 0; squared,
        // they give 200 over the 33 channels of the even samples.
        paint(img, c.column, 0, 90, 100, 110);
        const stitch::Rows changed = stitch::Rows::build(img);
        EXPECT_EQ(changed.hashes[0] != base.hashes[0], c.changes_hash) << c.name;
        EXPECT_EQ(changed.alignment_error(base, 0, 1, 0, 1) != 0.0, c.changes_error) << c.name;
    }
}

// Signatures of zero except `row`, whose every byte is `level`.
stitch::Rows marked(std::size_t count, std::size_t row, std::uint8_t level) {
    stitch::Rows rows;
    rows.rows.assign(count, stitch::Signature{});
    rows.hashes.assign(count, 0);
    // A row equal to count marks nothing, which is how the tests ask for all-zero signatures, as
    // in marked(40, 40, 0).
    if (row < count) rows.rows[row].fill(level);
    return rows;
}

struct ErrorCase {
    const char* name;
    // Row r of the caller is compared with row r + offset of `other`. With offset 5, the mark on
    // row 12 is therefore met from row 7, the first compared row when start is 4 and count is 10.
    std::uint32_t start, count, offset, step;
    std::size_t marked_row;  // row of `other` that differs by 8 levels on every channel
    double expected;
};

// A marked row that is compared contributes 8 * 8 = 64, and the mean divides this by the number of
// rows compared. With start 4, count 10 and step 1 those are rows 7 to 10, giving 64 / 4 = 16.
// With count 20 and step 3 they are 7, 10, 13, 16 and 19, giving 64 / 5.
TEST(StitchRows, AlignmentErrorLeavesMarginsAndSamplesEveryStepthRow) {
    const std::vector<ErrorCase> cases = {
        {"count 0 compares nothing", 4, 0, 0, 1, 4, 0.0},
        {"count 1 compares its one row", 4, 1, 0, 1, 4, 64.0},
        {"count 2 has no margin", 4, 2, 0, 1, 5, 32.0},
        {"count 3 leaves one row at each end", 4, 3, 0, 1, 4, 0.0},
        {"count 3 compares its middle row", 4, 3, 0, 1, 5, 64.0},
        {"count 10: first compared row is start + 3", 4, 10, 0, 1, 7, 16.0},
        {"count 10: start + 2 is in the margin", 4, 10, 0, 1, 6, 0.0},
        {"count 10: last compared row is start + 6", 4, 10, 0, 1, 10, 16.0},
        {"count 10: start + 7 is in the margin", 4, 10, 0, 1, 11, 0.0},
        {"offset moves the rows of other", 4, 10, 5, 1, 12, 16.0},
        {"step 3 samples start + 3, + 6, ...", 4, 20, 0, 3, 10, 64.0 / 5},
        {"step 3 skips start + 4", 4, 20, 0, 3, 8, 0.0},
        {"step 3 last sample is start + 15", 4, 20, 0, 3, 19, 64.0 / 5},
        {"step larger than the span compares one row", 4, 20, 0, 100, 7, 64.0},
    };
    for (const ErrorCase& c : cases) {
        const stitch::Rows self = marked(40, 40, 0);
        const stitch::Rows other = marked(40, c.marked_row, 8);
        EXPECT_DOUBLE_EQ(self.alignment_error(other, c.start, c.count, c.offset, c.step), c.expected) << c.name;
    }
}

TEST(StitchRows, AlignmentErrorIsTheMeanSquaredChannelDifference) {
    stitch::Rows self = marked(2, 2, 0);
    stitch::Rows other = marked(2, 2, 0);
    // Row 0 differs by 3 on one even-sample channel only, row 1 by 255 on another one.
    other.rows[0][6] = 3;
    other.rows[1][62] = 255;
    // Two rows of 11 even samples with 3 channels each make 66 values to average over. Swapping
    // the sides only flips signs before squaring, so the result stays the same.
    EXPECT_DOUBLE_EQ(self.alignment_error(other, 0, 2, 0, 1), (9.0 + 65025.0) / 66.0);
    EXPECT_DOUBLE_EQ(other.alignment_error(self, 0, 2, 0, 1), (9.0 + 65025.0) / 66.0);
}

}  // namespace

namespace {

struct BoundCase {
    const char* name;
    double bound;
    bool below;
};

TEST(StitchRows, BoundedErrorIsTheErrorWhenBelowTheBound) {
    // Ten rows compare rows 3 to 6; row 3 differs by 255 on every channel, so its partial sum
    // alone is four times the final mean of 16,256.25.
    const stitch::Rows self = marked(10, 10, 0);
    const stitch::Rows other = marked(10, 3, 255);
    const double error = 65025.0 / 4;
    // Exact comparison works because 16256.25 has an exact double; the cases that move the bound
    // by one nextafter step depend on it.
    ASSERT_EQ(self.alignment_error(other, 0, 10, 0, 1), error);
    const std::vector<BoundCase> cases = {
        {"bound just above the error", std::nextafter(error, 1e9), true},
        {"bound equal to the error", error, false},
        {"bound just below the error", std::nextafter(error, 0.0), false},
        {"bound far above", 65025.0, true},
        {"bound above any error", 1e300, true},
        {"infinite bound", std::numeric_limits<double>::infinity(), true},
        {"bound 0", 0.0, false},
    };
    for (const BoundCase& c : cases) {
        // When the bound is just above the error, row 3 alone has a mean of 65025, far over it.
        // Giving up on the mean of the rows seen so far would wrongly return nothing; the partial
        // sum has to be weighed against all four rows.
        const std::optional<double> found = self.alignment_error_below(other, 0, 10, 0, 1, c.bound);
        EXPECT_EQ(found.has_value(), c.below) << c.name;
        if (found) {
            EXPECT_EQ(*found, error) << c.name;
        }
    }
    // With count 0 the error is 0, which is below 0.5 but not below 0, so the bound stays
    // exclusive here as well.
    EXPECT_EQ(self.alignment_error_below(other, 0, 0, 0, 1, 0.5), 0.0) << "nothing compared";
    EXPECT_EQ(self.alignment_error_below(other, 0, 0, 0, 1, 0.0), std::nullopt) << "nothing compared";
}

}  // namespace
