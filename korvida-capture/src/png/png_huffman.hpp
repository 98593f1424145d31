#pragma once
// Length-limited prefix codes for deflate's dynamic blocks (RFC 1951, 3.2.2 and 3.2.7).

#include <cstdint>
#include <span>

namespace png {

// Code lengths (0 for unused symbols) of an optimal prefix code for frequencies whose lengths
// are at most max_bits, written to lengths (same size as frequencies). The code is always
// complete: when fewer than two symbols occur, the first unused symbols get length 1 too,
// since decoders may refuse an incomplete code.
void code_lengths(std::span<const std::uint32_t> frequencies, int max_bits, std::span<std::uint8_t> lengths);

// The canonical code of every symbol from its length, bit-reversed: deflate packs bits from the
// least significant end while Huffman codes are read from their most significant bit.
void canonical_codes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes);

}  // namespace png
