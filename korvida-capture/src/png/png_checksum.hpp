#pragma once
// The two checksums a PNG file carries: CRC-32 over every chunk's type and data (ISO 3309, as in
// PNG and zlib) and Adler-32 over the uncompressed bytes at the end of the zlib stream (RFC 1950).
// Both continue from an earlier value, so that a stream can be summed piece by piece.

#include <cstdint>
#include <span>

namespace png {

// CRC-32 of bytes, continuing from crc (0 for a fresh sum).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Adler-32 of bytes, continuing from adler (1 for a fresh sum).
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

// The Adler-32 of two pieces one after the other, from the sum of each (both fresh) and the
// length of the second: what lets pieces of one stream be summed on different threads.
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length);

}  // namespace png
