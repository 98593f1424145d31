/*
 * Turns a sampled grid of modules into corrected data codewords. read_codewords takes the version
 * from the grid's size and the level and mask from nearest_format, gathers the bits that
 * function_modules leaves free, and sorts them into blocks for rs_correct. The format must come
 * first: its level fixes the block layout and its mask applies to each bit. The function-module
 * tables are the only shared state, built on first use and constant afterwards.
 */
#include "qr/qr_bits.hpp"

#include "qr/qr_rs.hpp"

#include <algorithm>
#include <bit>

namespace qr {
namespace {

// True where the mask flips the module in column x, row y. Mask 4 at (3, 2) gives 1 + 1 = 2, which
// is even, so it flips. nearest_format yields masks 0 to 7, so the default is mask 7.
bool mask_bit(int mask, int x, int y) {
    switch (mask) {
    case 0:
        return (x + y) % 2 == 0;
    case 1:
        return y % 2 == 0;
    case 2:
        return x % 3 == 0;
    case 3:
        return (x + y) % 3 == 0;
    case 4:
        return (x / 3 + y / 2) % 2 == 0;
    case 5:
        return (x * y) % 2 + (x * y) % 3 == 0;
    case 6:
        return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default:
        return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    }
}

// Clips to the grid and only ever sets 1, so areas may overlap and be marked in any order.
void fill(std::vector<std::uint8_t>& modules, int size, int x0, int y0, int width, int height) {
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (x >= 0 && y >= 0 && x < size && y < size)
                modules[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] = 1;
}

std::vector<std::uint8_t> build_function_modules(int version) {
    const int n = dimension(version);
    std::vector<std::uint8_t> modules(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
    // Finders with separators and the format areas beside them.
    fill(modules, n, 0, 0, 9, 9);
    fill(modules, n, n - 8, 0, 8, 9);
    fill(modules, n, 0, n - 8, 9, 8);
    // Timing patterns.
    fill(modules, n, 0, 6, n, 1);
    fill(modules, n, 6, 0, 1, n);
    const std::vector<int> centres = alignment_centres(version);
    const int last = static_cast<int>(centres.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        for (int j = 0; j <= last; ++j) {
            // Three corner pairs would fall on finders; (last, last) does not and keeps its
            // pattern. An empty list gives last = -1 and skips the loops.
            const bool on_finder = (i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0);
            if (!on_finder)
                fill(modules, n, centres[static_cast<std::size_t>(i)] - 2, centres[static_cast<std::size_t>(j)] - 2, 5,
                     5);
        }
    }
    // From version 7 on, two copies of the version information sit beside the top-right and
    // bottom-left finders.
    if (version >= 7) {
        fill(modules, n, n - 11, 0, 3, 6);
        fill(modules, n, 0, n - 11, 6, 3);
    }
    return modules;
}

}  // namespace

FormatReadings read_format(const Grid& grid) {
    return read_format(grid.size, [&](int x, int y) { return grid.at(x, y); });
}

const std::vector<std::uint8_t>& function_modules(int version) {
    static const std::vector<std::vector<std::uint8_t>> all = [] {
        std::vector<std::vector<std::uint8_t>> tables;
        for (int v = 1; v <= 40; ++v) tables.push_back(build_function_modules(v));
        return tables;
    }();
    // The version is not checked here; the size test in read_codewords keeps it within 1 to 40.
    return all[static_cast<std::size_t>(version - 1)];
}

std::optional<Format> nearest_format(const FormatReadings& readings) {
    std::optional<Format> best;
    // One above the largest accepted distance. Valid words differ in at least 7 bits, so one
    // reading can be within 3 of only one of them.
    int best_distance = 4;
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            const Format candidate{static_cast<Level>(level), mask};
            const std::uint32_t word = format_word(candidate);
            const int distance =
                std::min(std::popcount(word ^ readings.near_top_left), std::popcount(word ^ readings.split));
            if (distance < best_distance) {
                best_distance = distance;
                best = candidate;
            }
        }
    }
    return best;
}

std::optional<Codewords> read_codewords(const Grid& grid) {
    const int n = grid.size;
    if (n < 21 || n > 177 || (n - 17) % 4 != 0) return std::nullopt;
    const int version = (n - 17) / 4;

    const std::optional<Format> format = nearest_format(read_format(grid));
    if (!format) return std::nullopt;

    const Blocks layout = blocks(version, format->level);
    const std::vector<std::uint8_t>& function = function_modules(version);

    // Codeword bits run in two-module columns from the bottom-right corner, upwards and
    // downwards in turn, skipping the vertical timing column (ISO/IEC 18004, 7.7.3).
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(layout.total_codewords), 0);
    const std::size_t bit_count = raw.size() * 8;
    std::size_t bit = 0;
    for (int right = n - 1; right >= 1 && bit < bit_count; right -= 2) {
        // Stepping from 8 lands on the timing column; moving to 5 makes the last pairs 5-4, 3-2
        // and 1-0.
        if (right == 6) right = 5;
        // The direction still alternates after that shift: 8 gives 9 & 2 = 0, upward, and 5 gives
        // 6 & 2 = 2, downward.
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < n && bit < bit_count; ++step) {
            const int y = upward ? n - 1 - step : step;
            for (int j = 0; j < 2 && bit < bit_count; ++j) {
                const int x = right - j;
                if (function[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)])
                    continue;
                // A module that differs from its mask is a 1, stored highest bit first: bit 10
                // sets 0x20 in raw[1].
                if (grid.at(x, y) != mask_bit(format->mask, x, y))
                    raw[bit >> 3] |= static_cast<std::uint8_t>(0x80u >> (bit & 7));
                ++bit;
            }
        }
    }

    // De-interleave: data codewords of all blocks column by column, then their check codewords.
    const int block_count = layout.short_blocks + layout.long_blocks;
    std::vector<std::vector<std::uint8_t>> block_data(static_cast<std::size_t>(block_count));
    for (int b = 0; b < block_count; ++b)
        block_data[static_cast<std::size_t>(b)].reserve(
            static_cast<std::size_t>(layout.short_data + 1 + layout.ec_per_block));
    std::size_t next = 0;
    // Long blocks come last and hold one more data codeword. With two blocks of 15 and two of 16,
    // the pass i = 15 takes bytes for blocks 2 and 3 only.
    for (int i = 0; i <= layout.short_data; ++i)
        for (int b = 0; b < block_count; ++b)
            if (i < layout.short_data || b >= layout.short_blocks)
                block_data[static_cast<std::size_t>(b)].push_back(raw[next++]);
    for (int i = 0; i < layout.ec_per_block; ++i)
        for (int b = 0; b < block_count; ++b) block_data[static_cast<std::size_t>(b)].push_back(raw[next++]);

    Codewords result;
    result.version = version;
    result.format = *format;
    for (auto& block : block_data) {
        // One uncorrectable block discards the whole result, so callers never get data with a gap.
        if (!rs_correct(block, layout.ec_per_block, layout.correctable)) return std::nullopt;
        result.data.insert(result.data.end(), block.begin(), block.end() - layout.ec_per_block);
    }
    return result;
}

}  // namespace qr
