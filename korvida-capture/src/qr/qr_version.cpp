#include "qr/qr_version.hpp"

#include <array>
#include <bit>

namespace qr {
namespace {

// ISO/IEC 18004:2015 Table 9, by level (L, M, Q, H) and version (index 0 unused).
constexpr std::array<std::array<std::uint8_t, 41>, 4> ec_codewords{{
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0,  13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
}};

constexpr std::array<std::array<std::uint8_t, 41>, 4> block_counts{{
    {0, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0,  1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0,  1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};

// Modules left for codewords once the function patterns are placed (ISO/IEC 18004, 7.1).
int data_modules(int version) {
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int aligns = version / 7 + 2;
        modules -= (25 * aligns - 10) * aligns - 55;
        if (version >= 7) modules -= 36;
    }
    return modules;
}

// Codewords the standard reserves for misdecode protection in the smallest symbols
// (ISO/IEC 18004:2015 Table 9, "p"); they reduce how many errors may be corrected.
int protection(int version, Level level) {
    if (version == 1) return level == Level::L ? 3 : level == Level::M ? 2 : 1;
    if (version == 2 && level == Level::L) return 2;
    if (version == 3 && level == Level::L) return 1;
    return 0;
}

// Level bits of the format word: L 01, M 00, Q 11, H 10.
constexpr std::array<std::uint32_t, 4> level_bits{1, 0, 3, 2};

// Remainder of data * x^(generator degree) divided by a BCH generator polynomial.
std::uint32_t bch_remainder(std::uint32_t data, std::uint32_t generator, int degree) {
    std::uint32_t value = data << degree;
    for (int bit = 31; bit >= degree; --bit)
        if (value & (1u << bit)) value ^= generator << (bit - degree);
    return value;
}

}  // namespace

Blocks blocks(int version, Level level) {
    const auto l = static_cast<std::size_t>(level);
    const auto v = static_cast<std::size_t>(version);
    Blocks b;
    b.total_codewords = data_modules(version) / 8;
    b.ec_per_block = ec_codewords[l][v];
    const int count = block_counts[l][v];
    b.long_blocks = b.total_codewords % count;
    b.short_blocks = count - b.long_blocks;
    b.short_data = b.total_codewords / count - b.ec_per_block;
    b.correctable = (b.ec_per_block - protection(version, level)) / 2;
    return b;
}

std::vector<int> alignment_centres(int version) {
    if (version < 2) return {};
    const int count = version / 7 + 2;
    const int last = dimension(version) - 7;
    // Evenly spaced from the last towards 6 with an even step; the standard's table follows this
    // rule for every version.
    const int step = (version * 8 + count * 3 + 5) / (count * 4 - 4) * 2;
    std::vector<int> centres(static_cast<std::size_t>(count));
    centres[0] = 6;
    for (int i = count - 1, position = last; i >= 1; --i, position -= step)
        centres[static_cast<std::size_t>(i)] = position;
    return centres;
}

std::uint32_t format_word(Format format) {
    const std::uint32_t data =
        (level_bits[static_cast<std::size_t>(format.level)] << 3) | static_cast<std::uint32_t>(format.mask & 7);
    return ((data << 10) | bch_remainder(data, 0x537, 10)) ^ 0x5412;
}

std::uint32_t version_word(int version) {
    const auto data = static_cast<std::uint32_t>(version);
    return (data << 12) | bch_remainder(data, 0x1F25, 12);
}

std::optional<int> decode_version(std::uint32_t word) {
    std::optional<int> best;
    int best_distance = 4;
    for (int version = 7; version <= 40; ++version) {
        const int distance = std::popcount((version_word(version) ^ word) & 0x3FFFF);
        if (distance < best_distance) {
            best_distance = distance;
            best = version;
        }
    }
    return best;
}

}  // namespace qr
