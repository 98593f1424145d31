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
// converted to UTF-8 when an ECI designator before them names a known character set, kept as
// they are after one naming UTF-8, binary data or an unknown set, and read in the set
// guess_encoding gives for all of them together where no designator came before any (valid UTF-8
// and binary data then keep their bytes too), so that whether kept bytes are text is the caller's
// question. Empty when a segment is malformed: an unknown mode, a count
// running past the data, or an invalid digit group or designator.
std::optional<std::vector<std::uint8_t>> decode_segments(std::span<const std::uint8_t> data, int version);

}  // namespace qr
