#pragma once
// Exact matching on lists of row hashes, linear in their length.

#include <cstddef>
#include <cstdint>
#include <span>

namespace stitch {

// Length of the longest prefix of pattern that equals a suffix of text (0 when none does).
std::size_t longest_overlap(std::span<const std::uint64_t> text,
                            std::span<const std::uint64_t> pattern);

// Whether values hold at least `count` distinct values; stops reading once they do.
bool has_distinct(std::span<const std::uint64_t> values, std::size_t count);

}  // namespace stitch
