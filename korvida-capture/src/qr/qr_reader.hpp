#pragma once
// Reads QR codes in a greyscale image: every candidate symbol is found, dark-on-light ones
// first (top to bottom, then left to right), then light-on-dark ones, and tried in that order.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qr/qr_charset.hpp"

namespace qr {

struct Code {
    std::vector<std::uint8_t> bytes;
    bool utf8 = false;  // the bytes are valid UTF-8 (an empty code counts as valid)
};

// The first candidate that decodes, or nothing when none does. `grey` holds width x height
// 8-bit pixels row by row; a buffer of any other size reads as holding no code.
std::optional<Code> read(std::span<const std::uint8_t> grey, std::uint32_t width, std::uint32_t height);

// Every distinct code that decodes, in the same order.
std::vector<Code> read_all(std::span<const std::uint8_t> grey, std::uint32_t width, std::uint32_t height);

}  // namespace qr
