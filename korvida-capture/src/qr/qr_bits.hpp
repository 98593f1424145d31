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

// The two readings of the version word (top-right and bottom-left blocks); zero below size 45.
struct VersionReadings {
    std::uint32_t top_right = 0;
    std::uint32_t bottom_left = 0;
};
VersionReadings read_version(const Grid& grid);

// True for the modules of a version that carry no codeword bits.
std::vector<std::uint8_t> function_modules(int version);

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
