#pragma once
// PNG row filters (ISO/IEC 15948, section 9): each row is stored as the difference from a
// prediction made from the pixel to its left, the one above and the one above-left, which turns
// flat areas, repeated rows and smooth gradients into runs of small numbers that deflate well.

#include <cstdint>
#include <span>

namespace png {

enum class Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// The filter whose output has the smallest sum of absolute values (bytes read as signed), the
// choice most encoders make, ties going to the lower filter number; rows longer than 256 bytes
// are summed over their first 64 bytes of every 256. A row equal to the one above always gets
// `up`. row and above are unfiltered rows of the same length, above all zeros for the first row;
// channels is the bytes per pixel (3 or 4).
Filter choose(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int channels);

// Writes row filtered with filter into out (the same length as row), without the filter byte.
void apply(Filter filter, std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int channels,
           std::span<std::uint8_t> out);

}  // namespace png
