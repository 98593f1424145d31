#pragma once
// The data segments of a QR symbol (ISO/IEC 18004, 7.4): numeric, alphanumeric, byte and Kanji
// segments, ECI designators and FNC1 indicators. Structured append headers are skipped.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qr {

// The data bytes of the corrected data codewords of a version 1..40 symbol: byte segments as
// they are, numeric and alphanumeric segments as ASCII, Kanji segments as their Shift JIS byte
// pairs. ECI designators choose no conversion (the bytes are returned as encoded). Empty when a
// segment is malformed: an unknown mode, a count running past the data, or an invalid digit group.
std::optional<std::vector<std::uint8_t>> decode_segments(std::span<const std::uint8_t> data, int version);

}  // namespace qr
