#pragma once
// The data segments of a QR symbol (ISO/IEC 18004, 7.4): numeric, alphanumeric, byte and Kanji
// segments, ECI designators and FNC1 indicators. Structured append headers are skipped.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qr {

// The data bytes of the corrected data codewords of a version 1..40 symbol: numeric and
// alphanumeric segments as ASCII, Kanji segments converted from Shift JIS to UTF-8, byte segments
// converted to UTF-8 when an ECI designator before them names a known character set and kept as
// they are otherwise (no designator, UTF-8, binary or an unknown one), so that whether those are
// text is the caller's question. Empty when a segment is malformed: an unknown mode, a count
// running past the data, or an invalid digit group or designator.
std::optional<std::vector<std::uint8_t>> decode_segments(std::span<const std::uint8_t> data, int version);

}  // namespace qr
