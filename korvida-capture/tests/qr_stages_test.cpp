// Each stage of the QR reader on its own: Reed-Solomon, the fixed tables and BCH words, the
// segment parser, and codeword extraction from module grids made by libqrencode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qr/qr_binarize.hpp"
#include "qr/qr_bits.hpp"
#include "qr/qr_corner.hpp"
#include "qr/qr_decode.hpp"
#include "qr/qr_detect.hpp"
#include "qr/qr_rs.hpp"
#include "qr/qr_version.hpp"
#include "qr_encode.hpp"
#include "qr_render.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ISO/IEC 18004 Annex I: "01234567" as version 1-M.
const Bytes annex_data{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
// Ten check codewords after the 16 data codewords make up the 26 of version 1. Ten can locate and
// repair at most five wrong codewords.
const Bytes annex_check{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};

// Builds a new block on each call, so a test may damage its copy and still compare with an intact
// one.
Bytes annex_block() {
    Bytes block = annex_data;
    block.insert(block.end(), annex_check.begin(), annex_check.end());
    return block;
}

TEST(QrReedSolomon, EncodesTheStandardsExample) {
    Bytes block = annex_data;
    // Makes room behind the data for the check codewords, which rs_encode writes into the tail of
    // the same buffer.
    block.resize(block.size() + annex_check.size());
    qr::rs_encode(block, static_cast<int>(annex_check.size()));
    EXPECT_EQ(block, annex_block());
}

// One way of damaging the annex block and the outcome expected of rs_correct. Positions 0 to 15
// are data and 16 to 25 are check codewords.
struct ErrorPattern {
    const char* name;
    std::vector<std::pair<std::size_t, std::uint8_t>> errors;  // position, XOR value
    // The limit handed to rs_correct, separate from what the check codewords could mathematically
    // repair. Three errors with a limit of two must be refused although ten check codewords would
    // cover them.
    int max_errors;
    bool corrects;
};

class QrReedSolomonPatterns : public testing::TestWithParam<ErrorPattern> {};

TEST_P(QrReedSolomonPatterns, CorrectsWithinCapacityAndRefusesBeyond) {
    const ErrorPattern& p = GetParam();
    Bytes block = annex_block();
    for (const auto& [position, value] : p.errors) {
        // The XOR values are non-zero and the positions within a case distinct, so each entry is
        // exactly one wrong codeword.
        block[position] ^= value;
    }
    const bool corrected = qr::rs_correct(block, 10, p.max_errors);
    EXPECT_EQ(corrected, p.corrects);
    // After a refusal the block's contents are left unchecked; only the return value counts.
    if (p.corrects) {
        EXPECT_EQ(block, annex_block());
    }
}

// The cases reach both ends of the block and both sides of the limit of five. The last case XORs
// eight data codewords with their own values, for example 0x10 ^ 0x10 = 0, which makes eight
// errors. The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Patterns, QrReedSolomonPatterns,
    testing::Values(ErrorPattern{"clean", {}, 5, true}, ErrorPattern{"first_data_codeword", {{0, 0xFF}}, 5, true},
                    ErrorPattern{"last_check_codeword", {{25, 0x01}}, 5, true},
                    ErrorPattern{"five_spread", {{0, 0x13}, {6, 0x80}, {12, 0x55}, {19, 0x01}, {25, 0xAA}}, 5, true},
                    ErrorPattern{"five_adjacent", {{8, 1}, {9, 2}, {10, 3}, {11, 4}, {12, 5}}, 5, true},
                    ErrorPattern{"three_with_limit_two", {{1, 7}, {2, 7}, {3, 7}}, 2, false},
                    ErrorPattern{"six_errors", {{0, 1}, {3, 9}, {7, 0x40}, {11, 2}, {17, 0x21}, {24, 0x99}}, 5, false},
                    ErrorPattern{
                        "all_data_zeroed",
                        {{0, 0x10}, {1, 0x20}, {2, 0x0C}, {3, 0x56}, {4, 0x61}, {5, 0x80}, {6, 0xEC}, {7, 0x11}},
                        5,
                        false}),
    [](const testing::TestParamInfo<ErrorPattern>& instance) { return std::string(instance.param.name); });

TEST(QrReedSolomon, CorrectsRandomErrorsUpToHalfTheCheckCodewordsInLongBlocks) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        // 120 data codewords followed by the 30 check codewords that rs_encode fills in.
        Bytes block(150);
        for (auto& b : block) b = static_cast<std::uint8_t>(random());
        qr::rs_encode(block, 30);
        const Bytes original = block;
        // Shuffling a list of all positions gives distinct ones. Drawing them independently could
        // hit one codeword twice and leave fewer errors than intended.
        std::vector<std::size_t> positions(block.size());
        for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
        std::shuffle(positions.begin(), positions.end(), random);
        // Runs through 0 to 15 errors again and again; 15 is the most that 30 check codewords can
        // repair.
        const int errors = trial % 16;
        // The XOR value lies in 1 to 255 and never 0, so each chosen codeword really changes.
        for (int e = 0; e < errors; ++e)
            block[positions[static_cast<std::size_t>(e)]] ^= static_cast<std::uint8_t>(1 + random() % 255);
        EXPECT_TRUE(qr::rs_correct(block, 30, 15)) << "trial " << trial;
        EXPECT_EQ(block, original) << "trial " << trial;
    }
}

TEST(QrReedSolomon, RefusesBlocksItCannotHold) {
    // A Reed-Solomon block over bytes holds at most 255 codewords. All zeros is a valid codeword
    // in itself, so the refusal has to come from the length.
    Bytes too_long(256, 0);
    EXPECT_FALSE(qr::rs_correct(too_long, 10, 5));
    // With ten codewords and ten of them check codewords, no data is left to correct.
    Bytes all_check(10, 1);
    EXPECT_FALSE(qr::rs_correct(all_check, 10, 5));
}

TEST(QrTables, BlockLayoutsMatchTheStandard) {
    // Expected totals for one version and level. The number of correctable errors is per block and
    // not always half the check codewords: 1-M has ten but corrects four, the rest being kept for
    // detecting misreads.
    struct Row {
        int version;
        qr::Level level;
        int total, data, correctable;
    };
    // ISO/IEC 18004:2015 Table 9 (data codewords) and its error correction capacities.
    const Row rows[] = {
        {1, qr::Level::L, 26, 19, 2},       {1, qr::Level::M, 26, 16, 4},       {1, qr::Level::Q, 26, 13, 6},
        {1, qr::Level::H, 26, 9, 8},        {2, qr::Level::L, 44, 34, 4},       {3, qr::Level::L, 70, 55, 7},
        {5, qr::Level::Q, 134, 62, 9},      {7, qr::Level::M, 196, 124, 9},     {10, qr::Level::H, 346, 122, 14},
        {21, qr::Level::L, 1156, 932, 14},  {40, qr::Level::L, 3706, 2956, 15}, {40, qr::Level::M, 3706, 2334, 14},
        {40, qr::Level::Q, 3706, 1666, 15}, {40, qr::Level::H, 3706, 1276, 15},
    };
    for (const Row& r : rows) {
        const qr::Blocks b = qr::blocks(r.version, r.level);
        // Long blocks carry one data codeword more than short ones. For 5-Q that is 2 x 15 + 2 x
        // 16 = 62 data codewords, and 4 blocks x 18 check codewords bring the total to 134.
        const int data = b.short_blocks * b.short_data + b.long_blocks * (b.short_data + 1);
        const int all = data + (b.short_blocks + b.long_blocks) * b.ec_per_block;
        EXPECT_EQ(b.total_codewords, r.total) << r.version;
        EXPECT_EQ(all, r.total) << r.version;
        EXPECT_EQ(data, r.data) << r.version;
        EXPECT_EQ(b.correctable, r.correctable) << r.version;
    }
}

TEST(QrTables, AlignmentCentresMatchTheStandard) {
    // Version 1 has no alignment pattern. In the other lists the first centre is 6 and the last is
    // the dimension less 7, such as 25 - 7 = 18 for version 2 and 177 - 7 = 170 for version 40.
    EXPECT_TRUE(qr::alignment_centres(1).empty());
    EXPECT_EQ(qr::alignment_centres(2), (std::vector<int>{6, 18}));
    EXPECT_EQ(qr::alignment_centres(7), (std::vector<int>{6, 22, 38}));
    EXPECT_EQ(qr::alignment_centres(15), (std::vector<int>{6, 26, 48, 70}));
    EXPECT_EQ(qr::alignment_centres(32), (std::vector<int>{6, 34, 60, 86, 112, 138}));
    EXPECT_EQ(qr::alignment_centres(36), (std::vector<int>{6, 24, 50, 76, 102, 128, 154}));
    EXPECT_EQ(qr::alignment_centres(40), (std::vector<int>{6, 30, 58, 86, 114, 142, 170}));
}

TEST(QrTables, FormatWordsMatchTheStandardAndSurviveThreeBitErrors) {
    // ISO/IEC 18004 Annex C: level M, mask 101.
    EXPECT_EQ(qr::format_word({qr::Level::M, 5}), 0x40CEu);
    // The reader's choice over both copies: either may carry up to three wrong bits while the
    // other is lost (read all light: at least four bits from every format word), and the better
    // copy decides.
    const std::uint32_t lost = 0;
    EXPECT_FALSE(qr::nearest_format({lost, lost}).has_value());
    // The casts rely on qr::Level numbering its four levels 0 to 3; together with eight masks that
    // covers all 32 format words.
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            const qr::Format f{static_cast<qr::Level>(level), mask};
            const std::uint32_t word = qr::format_word(f);
            // The patterns flip 0, 1, 2, 3 and 3 bits, spread out or adjacent and including both
            // ends of the 15-bit word. Format words differ from one another in at least seven
            // bits, so with three flips the original is at distance 3 and any other at 4 or more.
            for (std::uint32_t flips : {0u, 0x1u, 0x4001u, 0x0124u, 0x7000u}) {
                for (const qr::FormatReadings readings :
                     {qr::FormatReadings{word ^ flips, lost}, qr::FormatReadings{lost, word ^ flips}}) {
                    const auto chosen = qr::nearest_format(readings);
                    ASSERT_TRUE(chosen.has_value()) << std::hex << readings.near_top_left << " " << readings.split;
                    EXPECT_EQ(chosen->level, f.level);
                    EXPECT_EQ(chosen->mask, f.mask);
                }
            }
        }
    }
    // Four wrong bits in both copies can sit nearer another word or as far from all; never read as
    // the original.
    const std::uint32_t word = qr::format_word({qr::Level::Q, 3});
    const auto four = qr::nearest_format({word ^ 0x0F00u, word ^ 0x00F0u});
    // Both no answer and a different format pass here; only the original format, which would mean
    // accepting four wrong bits, fails.
    EXPECT_FALSE(four && four->level == qr::Level::Q && four->mask == 3);
}

TEST(QrTables, VersionWordsMatchTheStandardAndSurviveThreeBitErrors) {
    EXPECT_EQ(qr::version_word(7), 0x07C94u);  // ISO/IEC 18004 Annex D
    EXPECT_EQ(qr::version_word(40), 0x28C69u);
    // Symbols carry version words only from version 7 up. The value 0x20101 flips three bits,
    // among them the first and the last of the 18.
    for (int v = 7; v <= 40; ++v) {
        EXPECT_EQ(qr::decode_version(qr::version_word(v)), v);
        EXPECT_EQ(qr::decode_version(qr::version_word(v) ^ 0x20101u), v);
    }
    // Every version word has at least eight bits set, so an all-light reading is too far from each
    // of them to be taken for a version.
    EXPECT_EQ(qr::decode_version(0), std::nullopt);
}

// Builds a bit stream from (value, bit count) pairs, padded with zero bits to whole bytes.
Bytes bits(std::initializer_list<std::pair<std::uint32_t, int>> fields) {
    Bytes out;
    // Counts bits written so far, across fields, so that a field can start in the middle of a
    // byte.
    int used = 0;
    for (const auto& [value, count] : fields) {
        // Writes the highest bit first, as QR streams do. The fields {1, 4}, {8, 10}, {12, 10}
        // begin 0001 0000 0010 0000, giving 0x10 0x20, the first two bytes of annex_data. Bits of
        // a value above its count are dropped.
        for (int i = count - 1; i >= 0; --i) {
            if (used % 8 == 0) out.push_back(0);
            if ((value >> i) & 1u) out.back() |= static_cast<std::uint8_t>(0x80u >> (used % 8));
            ++used;
        }
    }
    return out;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A bit stream with the result expected from it. The version matters because it sets the width of
// the count fields: a byte segment counts in 8 bits up to version 9 and in 16 from version 10.
struct SegmentCase {
    const char* name;
    Bytes stream;
    int version;
    // No value means that the whole stream is refused, while an empty vector means a valid stream
    // without content; the comparison keeps the two apart.
    std::optional<Bytes> expected;
};

class QrSegments : public testing::TestWithParam<SegmentCase> {};

TEST_P(QrSegments, DecodeToTheirBytes) {
    const SegmentCase& c = GetParam();
    EXPECT_EQ(qr::decode_segments(c.stream, c.version), c.expected);
}

// Digits are packed three to 10 bits, two to 7 and one to 4. Alphanumeric pairs are first x 45 +
// second, so 2025 = 45 x 45 is the first value out of range, as 1000 is for three digits. Kanji
// 0x935F becomes 0x121F after subtracting 0x8140, then 0x12 x 0xC0 + 0x1F = 0x0D9F. An ECI number
// takes one to three bytes according to its lead bits: 899 is 0x383, written as 0x83 0x83. In the
// FNC1 cases 38 is the percent sign, which stands for the separator 0x1D unless doubled.
INSTANTIATE_TEST_SUITE_P(
    Streams, QrSegments,
    testing::Values(
        // ISO/IEC 18004 7.4.3: "01234567" as 012 345 67.
        SegmentCase{"numeric", bits({{1, 4}, {8, 10}, {12, 10}, {345, 10}, {67, 7}, {0, 4}}), 1, text("01234567")},
        SegmentCase{"numeric_single_digit", bits({{1, 4}, {4, 10}, {123, 10}, {4, 4}, {0, 4}}), 1, text("1234")},
        // 7.4.4: "AC-42" as (A,C) (-,4) (2).
        SegmentCase{"alphanumeric", bits({{2, 4}, {5, 9}, {10 * 45 + 12, 11}, {41 * 45 + 4, 11}, {2, 6}, {0, 4}}), 1,
                    text("AC-42")},
        SegmentCase{"bytes", bits({{4, 4}, {3, 8}, {0xC3, 8}, {0xA9, 8}, {0x21, 8}, {0, 4}}), 1,
                    Bytes{0xC3, 0xA9, 0x21}},
        SegmentCase{"bytes_sixteen_bit_count_from_version_10", bits({{4, 4}, {2, 16}, {'h', 8}, {'i', 8}}), 10,
                    text("hi")},
        // 7.4.6: the Shift JIS codes 0x935F and 0xE4AA, U+70B9 and U+8317.
        SegmentCase{"kanji", bits({{8, 4}, {2, 8}, {0x0D9F, 13}, {0x1AAA, 13}, {0, 4}}), 1,
                    text("\xE7\x82\xB9\xE8\x8C\x97")},
        SegmentCase{"eci_then_bytes", bits({{7, 4}, {26, 8}, {4, 4}, {2, 8}, {0xCE, 8}, {0xA9, 8}}), 1,
                    Bytes{0xCE, 0xA9}},
        SegmentCase{"three_byte_eci", bits({{7, 4}, {0xC0, 8}, {0x1234, 16}, {4, 4}, {1, 8}, {'x', 8}}), 1, text("x")},
        // Byte segments follow the last designator; bytes before any are read in the set they look
        // like, all such segments together, and binary data keeps its bytes.
        SegmentCase{"latin1_eci_converts_bytes", bits({{7, 4}, {3, 8}, {4, 4}, {2, 8}, {'e', 8}, {0xE9, 8}, {0, 4}}), 1,
                    text("e\xC3\xA9")},
        SegmentCase{"no_eci_reads_latin1", bits({{4, 4}, {2, 8}, {'e', 8}, {0xE9, 8}, {0, 4}}), 1, text("e\xC3\xA9")},
        SegmentCase{"no_eci_shift_jis_across_segments",
                    bits({{4, 4},
                          {2, 8},
                          {0x82, 8},
                          {0xA0, 8},
                          {1, 4},
                          {1, 10},
                          {7, 4},
                          {4, 4},
                          {2, 8},
                          {0x82, 8},
                          {0xA2, 8},
                          {0, 4}}),
                    1,
                    text("\xE3\x81\x82"
                         "7"
                         "\xE3\x81\x84")},
        SegmentCase{"no_eci_binary_keeps_bytes", bits({{4, 4}, {2, 8}, {0x00, 8}, {0xE9, 8}, {0, 4}}), 1,
                    Bytes{0x00, 0xE9}},
        SegmentCase{"utf8_eci_keeps_invalid_bytes", bits({{7, 4}, {26, 8}, {4, 4}, {1, 8}, {0xE9, 8}, {0, 4}}), 1,
                    Bytes{0xE9}},
        SegmentCase{"shift_jis_eci_converts_pairs",
                    bits({{7, 4}, {20, 8}, {4, 4}, {3, 8}, {0x82, 8}, {0xA0, 8}, {0xB1, 8}, {0, 4}}), 1,
                    text("\xE3\x81\x82\xEF\xBD\xB1")},
        SegmentCase{"second_eci_replaces_the_first",
                    bits({{7, 4},
                          {3, 8},
                          {4, 4},
                          {1, 8},
                          {0xE9, 8},
                          {7, 4},
                          {899 >> 8 | 0x80, 8},
                          {899 & 0xFF, 8},
                          {4, 4},
                          {1, 8},
                          {0xE9, 8},
                          {0, 4}}),
                    1, Bytes{0xC3, 0xA9, 0xE9}},
        SegmentCase{"two_byte_eci_number",
                    bits({{7, 4}, {0x80, 8}, {170, 8}, {4, 4}, {2, 8}, {'a', 8}, {0xE9, 8}, {0, 4}}), 1,
                    text("a\xEF\xBF\xBD")},
        SegmentCase{"three_byte_eci_number",
                    bits({{7, 4}, {0xC0, 8}, {25, 16}, {4, 4}, {2, 8}, {0xD5, 8}, {0x5C, 8}, {0, 4}}), 1,
                    text("\xED\x95\x9C")},
        SegmentCase{"eci_leaves_numeric_segments_ascii", bits({{7, 4}, {25, 8}, {1, 4}, {2, 10}, {42, 7}, {0, 4}}), 1,
                    text("42")},
        SegmentCase{"mixed_segments", bits({{1, 4}, {3, 10}, {123, 10}, {4, 4}, {1, 8}, {'a', 8}, {0, 4}}), 1,
                    text("123a")},
        SegmentCase{"structured_append_header_skipped", bits({{3, 4}, {0x12, 8}, {0xAB, 8}, {4, 4}, {1, 8}, {'z', 8}}),
                    1, text("z")},
        SegmentCase{"fnc1_percent_means_separator", bits({{5, 4}, {2, 4}, {3, 9}, {1 * 45 + 38, 11}, {2, 6}, {0, 4}}),
                    1, Bytes{'1', 0x1D, '2'}},
        SegmentCase{"fnc1_double_percent_is_literal", bits({{5, 4}, {2, 4}, {2, 9}, {38 * 45 + 38, 11}, {0, 4}}), 1,
                    text("%")},
        SegmentCase{"ends_without_terminator", bits({{4, 4}, {1, 8}, {'q', 8}}), 1, text("q")},
        SegmentCase{"empty", bits({{0, 4}}), 1, Bytes{}},
        SegmentCase{"count_past_the_end", bits({{4, 4}, {9, 8}, {'a', 8}}), 1, std::nullopt},
        SegmentCase{"numeric_group_over_999", bits({{1, 4}, {3, 10}, {1000, 10}}), 1, std::nullopt},
        SegmentCase{"alphanumeric_pair_over_range", bits({{2, 4}, {2, 9}, {2025, 11}}), 1, std::nullopt},
        SegmentCase{"unknown_mode", bits({{6, 4}, {0, 12}}), 1, std::nullopt},
        SegmentCase{"eci_with_reserved_lead_bits", bits({{7, 4}, {0xE0, 8}, {0, 12}}), 1, std::nullopt},
        SegmentCase{"eci_cut_short", bits({{7, 4}, {0x80, 8}}), 1, std::nullopt}),
    [](const testing::TestParamInfo<SegmentCase>& instance) { return std::string(instance.param.name); });

// Runs the reader's last two stages on a perfect grid, without any image. The bracketed texts tell
// a failing test which stage gave up, and the version used for the segments is the one
// read_codewords found, not the one the caller asked for.
std::string read_grid(const qr_fixture::Matrix& m) {
    qr::Grid grid{m.size, m.dark};
    const auto codewords = qr::read_codewords(grid);
    if (!codewords) return "<no codewords>";
    const auto bytes = qr::decode_segments(codewords->data, codewords->version);
    if (!bytes) return "<no segments>";
    return std::string(bytes->begin(), bytes->end());
}

const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};

// Text of mixed digits, capitals and lower case that fills about half of a symbol's data, so
// that every block of it carries data.
std::string half_full(int version, QRecLevel level) {
    // Maps libqrencode's level constants to the reader's by name, so the two enumerations need not
    // share an order.
    const qr::Blocks b = qr::blocks(version, static_cast<qr::Level>(level == QR_ECLEVEL_L   ? 0
                                                                    : level == QR_ECLEVEL_M ? 1
                                                                    : level == QR_ECLEVEL_Q ? 2
                                                                                            : 3));
    const int data = b.short_blocks * b.short_data + b.long_blocks * (b.short_data + 1);
    const std::string pattern = "0123456789ABCDEFGHIJK lmnop ";
    std::string out;
    // One byte per character at most, so half the data codewords leaves room for the segment
    // headers. The pattern has 28 characters and the step is 7, so four characters repeat: version
    // 1 takes 1, 8, F and l. Adding the version shifts the choice from one version to the next.
    for (int i = 0; i < data / 2; ++i) out += pattern[static_cast<std::size_t>(i * 7 + version) % pattern.size()];
    return out;
}

TEST(QrCodewords, EveryVersionAndLevelReadsBackFromItsModules) {
    for (int version = 1; version <= 40; ++version) {
        for (QRecLevel level : levels) {
            const std::string payload = half_full(version, level);
            const qr_fixture::Matrix m = qr_fixture::encode(payload, version, level);
            // Makes sure the encoder produced the requested version and did not move to another
            // size; otherwise the round trip would test the wrong layout.
            ASSERT_EQ(m.size, qr::dimension(version));
            EXPECT_EQ(read_grid(m), payload) << "version " << version << " level " << level;
        }
    }
}

TEST(QrCodewords, EveryMaskReadsBack) {
    // Version 1 has no alignment pattern, 6 is the last without version words and 7 the first with
    // them, so each mask meets different fixed areas.
    for (int version : {1, 6, 7, 23}) {
        for (int mask = 0; mask < 8; ++mask) {
            const std::string payload = "mask " + std::to_string(mask);
            const qr_fixture::Matrix m =
                qr_fixture::encode(payload, version, QR_ECLEVEL_Q, qr_fixture::Mode::bytes, mask);
            // Reads the format on its own first, so a wrong mask is reported as such and not only
            // as unreadable data.
            const auto format = qr::nearest_format(qr::read_format({m.size, m.dark}));
            ASSERT_TRUE(format.has_value());
            EXPECT_EQ(format->mask, mask);
            EXPECT_EQ(read_grid(m), payload) << "version " << version << " mask " << mask;
        }
    }
}

TEST(QrCodewords, OneBadFormatCopyIsEnough) {
    qr_fixture::Matrix m = qr_fixture::encode("format", 3, QR_ECLEVEL_M);
    // Wreck the copy around the top-left finder: column 8 of rows 0-5.
    for (int y = 0; y <= 5; ++y) m.dark[static_cast<std::size_t>(y * m.size + 8)] ^= 1;
    EXPECT_EQ(read_grid(m), "format");
    // The first damage stays in place. Flipping the eight modules at the right end of row 8,
    // columns 21 to 28 in this 29-module symbol, spoils the second copy too, and without a format
    // no codewords can be taken.
    for (int x = m.size - 8; x < m.size; ++x) m.dark[static_cast<std::size_t>(8 * m.size + x)] ^= 1;
    EXPECT_EQ(read_grid(m), "<no codewords>");
}

TEST(QrCodewords, RefusesSizesThatAreNoVersion) {
    // Sizes are 17 + 4 x version: 17 and 181 fit that step but would be versions 0 and 41, while
    // 20 and 22 fall between versions.
    for (int size : {0, 17, 20, 22, 181}) {
        qr::Grid grid{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size), 0)};
        EXPECT_FALSE(qr::read_codewords(grid).has_value()) << size;
    }
}

struct CornerShot {
    const char* name;
    int version;
    qr_fixture::Camera camera;
};

class QrFarCorner : public testing::TestWithParam<CornerShot> {};

// Lines along the finders' edges stay straight in perspective, so where they meet must be the
// symbol's own point however foreshortened the symbol is: within half a module, which the search
// for the alignment pattern there makes good.
TEST_P(QrFarCorner, EdgesMeetBesideTheBottomRightAlignmentPattern) {
    const CornerShot& shot = GetParam();
    const qr_fixture::Matrix symbol = qr_fixture::encode("https://example.com/corner", shot.version, QR_ECLEVEL_M);
    const qr_fixture::Photo photo(symbol, shot.camera);
    const qr_fixture::Grey& grey = photo.image();
    const qr::Binary image = qr::binarize(grey.pixels, static_cast<int>(grey.width), static_cast<int>(grey.height));
    const auto candidates = qr::group_finders(qr::find_finders(image, 48), 96);
    // Exactly one group must be found before its first element is used; the assertion ends the
    // test otherwise.
    ASSERT_EQ(candidates.size(), 1u);
    const qr::Candidate& c = candidates[0];
    const auto corner = qr::far_corner(image, c.top_left, c.top_right, c.bottom_left);
    ASSERT_TRUE(corner.has_value());
    const double n = symbol.size;
    // The centre of the bottom right alignment pattern: module n - 7 counted from zero, plus half
    // a module. For version 4, with 33 modules, that is 26.5 in both directions.
    const auto expected = photo.pixel(n - 6.5, n - 6.5);
    // The same point one module to the right. Perspective changes the module size across the
    // photo, so the tolerance is measured in pixels at this very corner.
    const auto beside = photo.pixel(n - 5.5, n - 6.5);
    const double module = std::hypot(beside[0] - expected[0], beside[1] - expected[1]);
    EXPECT_LT(std::hypot(corner->x - expected[0], corner->y - expected[1]), 0.5 * module);
}

// Camera fields that a case doesn't name keep their defaults. The cases go from a straight view to
// tilt and turn combined, and up to version 15, where the corner lies many more modules from the
// finders.
INSTANTIATE_TEST_SUITE_P(
    Photos, QrFarCorner,
    testing::Values(CornerShot{"square_on", 4, {.module = 4}},
                    CornerShot{"foreshortened", 5, {.module = 4, .tilt = 30, .distance = 1}},
                    CornerShot{"tilted_and_turned", 6, {.module = 4, .tilt = 25, .turn = 20, .distance = 1.3}},
                    CornerShot{"large_and_turned", 15, {.module = 3, .tilt = 10, .turn = 25, .distance = 1.3}}),
    [](const testing::TestParamInfo<CornerShot>& instance) { return std::string(instance.param.name); });

}  // namespace
