#pragma once
// Reed-Solomon error correction over GF(256) as QR codes use it (ISO/IEC 18004, 7.5.2): field
// polynomial x^8 + x^4 + x^3 + x^2 + 1, generator roots alpha^0 .. alpha^(ec-1), the first
// codeword of a block being the highest-degree coefficient.

#include <cstdint>
#include <span>

namespace qr {

// Multiplication in GF(256).
std::uint8_t gf_mul(std::uint8_t a, std::uint8_t b);

// Appends nothing: fills the last `ec_count` codewords of `block` with the check codewords of the
// data in front of them. Used to build test blocks; the reader only corrects.
void rs_encode(std::span<std::uint8_t> block, int ec_count);

// Corrects `block` (data followed by `ec_count` check codewords) in place when it holds at most
// `max_errors` wrong codewords. Returns false, leaving the block unspecified, when it holds more
// errors than that or the errors are not consistent with any codeword.
bool rs_correct(std::span<std::uint8_t> block, int ec_count, int max_errors);

}  // namespace qr
