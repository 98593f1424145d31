#pragma once
// Exact matching on lists of row hashes, linear in their length.

#include <cstddef>
#include <cstdint>
#include <span>

namespace stitch {

// Length of the longest prefix of pattern that equals a suffix of text (0 when none does).
std::size_t longest_overlap(std::span<const std::uint64_t> text, std::span<const std::uint64_t> pattern);

// Where the longest prefix of pattern occurs anywhere in text: its length and the end of the
// occurrence in text (exclusive). The earliest end wins among equally long ones; {0, 0} when not
// even the first value occurs.
struct Occurrence {
    std::size_t length = 0;
    std::size_t end = 0;
};
Occurrence longest_prefix_in(std::span<const std::uint64_t> text, std::span<const std::uint64_t> pattern);

// Whether a and b share a run of at least `rows` consecutive values that holds at least `distinct`
// different ones, at any positions in either. Quadratic in the lengths: for the rare frame that
// lines up nowhere.
bool share_run(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b, std::size_t rows,
               std::size_t distinct);

// Whether values hold at least `count` distinct values; stops reading once they do.
bool has_distinct(std::span<const std::uint64_t> values, std::size_t count);

}  // namespace stitch
