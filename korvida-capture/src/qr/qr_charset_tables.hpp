#pragma once
// Byte-to-Unicode tables of the single- and double-byte character sets, generated into
// qr_charset_tables.cpp by scripts/make_qr_charsets.py. A zero entry is an undefined code.

#include <cstdint>
#include <span>

#include "qr/qr_charset.hpp"

namespace qr {

// The two-byte codes with a lead byte in first_lead..last_lead and a trail byte in
// first_trail..last_trail, row by row: codes[(lead - first_lead) * trails + trail - first_trail].
struct Pairs {
    std::uint8_t first_lead;
    std::uint8_t last_lead;
    std::uint8_t first_trail;
    std::uint8_t last_trail;
    const std::uint16_t* codes;
};

struct CodeTable {
    std::span<const std::uint16_t, 128> high;  // bytes 0x80-0xFF on their own (below: ASCII)
    std::span<const Pairs> pairs;              // empty for single-byte sets
};

// Every set but UTF-16, which is no table (it gets the ASCII table).
CodeTable code_table(Encoding encoding);

}  // namespace qr
