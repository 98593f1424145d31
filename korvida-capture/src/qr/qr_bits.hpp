#pragma once
// From a sampled module grid to the data codewords: format information, unmasking, the
// codeword placement order, de-interleaving and Reed-Solomon correction (ISO/IEC 18004, 7.7-7.9).

#include <cstdint>
#include <optional>
#include <vector>

#include "qr/qr_version.hpp"

namespace qr {

// A square grid of modules, row by row, true for dark. Rows and columns outside read as light.
struct Grid {
    int size = 0;
    std::vector<std::uint8_t> dark;

    bool at(int x, int y) const {
        if (x < 0 || y < 0 || x >= size || y >= size) return false;
        return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] != 0;
    }
};

// The two readings of the format word, from the copy around the top-left finder and the copy
// split between the other two finders, as 15-bit words (still masked).
struct FormatReadings {
    std::uint32_t near_top_left = 0;
    std::uint32_t split = 0;
};
FormatReadings read_format(const Grid& grid);

// The same readings from any source of modules: `dark(x, y)` for a symbol of `size` modules.
template <typename Dark>
FormatReadings read_format(int size, Dark dark) {
    FormatReadings r;
    // Both copies are placed bit 0 first: column 8 of rows 0-5, 7, 8, then row 8 of columns 7,
    // 5-0; and row 8 of the last 8 columns right to left, then column 8 of the last 7 rows.
    int bit = 0;
    auto put = [&](std::uint32_t& word, bool d) { word |= static_cast<std::uint32_t>(d) << bit; };
    for (int y = 0; y <= 5; ++y, ++bit) put(r.near_top_left, dark(8, y));
    put(r.near_top_left, dark(8, 7)), ++bit;
    put(r.near_top_left, dark(8, 8)), ++bit;
    put(r.near_top_left, dark(7, 8)), ++bit;
    for (int x = 5; x >= 0; --x, ++bit) put(r.near_top_left, dark(x, 8));
    bit = 0;
    for (int x = size - 1; x >= size - 8; --x, ++bit) put(r.split, dark(x, 8));
    for (int y = size - 7; y < size; ++y, ++bit) put(r.split, dark(8, y));
    return r;
}

// True for the modules of a version 1..40 that carry no codeword bits (built once per process).
const std::vector<std::uint8_t>& function_modules(int version);

// The format nearest to either reading, when one is within 3 bits of a valid word: a copy with
// many wrong bits can sit near another format, so the better copy decides.
std::optional<Format> nearest_format(const FormatReadings& readings);

struct Codewords {
    int version = 0;
    Format format;
    std::vector<std::uint8_t> data;  // the corrected data codewords of all blocks, in order
};

// Reads, unmasks, de-interleaves and corrects the codewords of a grid of a valid size.
// Empty when the size is not 21..177 in steps of 4, the format word is unreadable, or a block
// holds more errors than the level corrects.
std::optional<Codewords> read_codewords(const Grid& grid);

}  // namespace qr
