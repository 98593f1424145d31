#pragma once
// Row signatures of a captured frame: for every pixel row 22 sampled colours and a 64-bit hash of
// them. Equal hashes stand for equal rows; the signatures give a tolerant measure of how well two
// frames line up at a vertical shift.

#include "image/image.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stitch {

inline constexpr std::uint32_t signature_samples = 22;
inline constexpr std::size_t signature_bytes = 3 * signature_samples;

// Red, green, blue of sample 0, then of sample 1, and so on.
using Signature = std::array<std::uint8_t, signature_bytes>;

// The published 64-bit FNV-1a hash of bytes.
std::uint64_t fnv1a(std::span<const std::uint8_t> bytes);

// Column of sample k (0..21) in a row `width` >= 1 pixels wide:
// min(width - 1, (k + 1) * width / 23).
std::uint32_t sample_column(std::uint32_t width, std::uint32_t k);

struct Rows {
    std::vector<Signature> rows;        // one per pixel row, top to bottom
    std::vector<std::uint64_t> hashes;  // FNV-1a of each signature, same order and count

    // Signatures of every row of frame, which must be valid with width and height of at least 1.
    // Alpha is ignored.
    static Rows build(const image::Image& frame);

    // Mean squared difference per colour channel between row i of this and row i + offset of other,
    // over rows start .. start + count - 1 without up to 3 rows at either end, every step-th row
    // (step >= 1), on the even samples only. 0.0 when no row is compared. The caller keeps every
    // index inside both lists.
    double alignment_error(const Rows& other, std::uint32_t start, std::uint32_t count, std::uint32_t offset,
                           std::uint32_t step) const;

    // The same error when it is below `bound`; nothing otherwise, decided as soon as the rows
    // read so far reach the bound, so a search can drop a hopeless shift after a row or two.
    std::optional<double> alignment_error_below(const Rows& other, std::uint32_t start, std::uint32_t count,
                                                std::uint32_t offset, std::uint32_t step, double bound) const;

    bool operator==(const Rows&) const = default;
};

}  // namespace stitch
