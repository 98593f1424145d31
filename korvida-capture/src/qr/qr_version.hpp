#pragma once
// The fixed tables of the QR symbol (ISO/IEC 18004): block structure per version and error
// correction level, alignment pattern positions, and the BCH-protected format and version words.

#include <cstdint>
#include <optional>
#include <vector>

namespace qr {

enum class Level : std::uint8_t { L, M, Q, H };

// Modules per side of a version 1..40 symbol.
constexpr int dimension(int version) { return 17 + 4 * version; }

// How one version and level splits its codewords into Reed-Solomon blocks. Short blocks come
// first; long blocks hold one more data codeword.
struct Blocks {
    int total_codewords = 0;
    int ec_per_block = 0;
    int short_blocks = 0;
    int long_blocks = 0;
    int short_data = 0;   // data codewords in a short block
    int correctable = 0;  // errors per block the standard lets a reader correct
};

// The layout of a version 1..40 at a level; the caller keeps the version in range.
Blocks blocks(int version, Level level);

// Row (and column) centres of the alignment patterns of a version, ascending; empty for version 1.
std::vector<int> alignment_centres(int version);

struct Format {
    Level level = Level::L;
    int mask = 0;
};

// The 15-bit masked format word (both copies carry it) for a level and mask 0..7.
std::uint32_t format_word(Format format);

// The 18-bit version word of a version 7..40.
std::uint32_t version_word(int version);

// The version 7..40 nearest to a read 18-bit word, when at most 3 bits differ.
std::optional<int> decode_version(std::uint32_t word);

}  // namespace qr
