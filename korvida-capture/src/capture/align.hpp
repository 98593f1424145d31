#pragma once
// How a frame lines up with the previously appended frame of the same size.

#include "capture/rows.hpp"

#include <cstddef>
#include <cstdint>

namespace stitch {

// Thresholds of the alignment. Each guards against a way screens fool a row comparison.

// A footer is at least this many equal rows at the bottom of both frames: fewer are chance.
inline constexpr std::size_t footer_min_rows = 4;
// Fixed rows are at most 1 / fixed_rows_divisor of the frame: the footer that is cut off, and the
// header that the tolerant search skips (of the rows above the footer).
inline constexpr std::uint32_t fixed_rows_divisor = 3;
// Frames whose rows agree at this share (in percent), on at least this many distinct rows, did not
// move: a blinking caret or a hover highlight must not count as scrolling.
inline constexpr std::uint64_t unmoved_percent = 92;
inline constexpr std::size_t unmoved_distinct_rows = 8;
// An exact overlap proves a scroll only from this many rows with this many distinct ones among
// them (a blank stretch proves nothing).
inline constexpr std::size_t exact_min_rows = 4;
inline constexpr std::size_t exact_distinct_rows = 3;
// The tolerant search keeps an overlap of at least max(tolerant_min_rows, ceil(share * body *
// tolerant_overlap_factor)) rows, share being the stitcher's overlap ratio clamped to
// overlap_share_min .. overlap_share_max.
inline constexpr double overlap_share_min = 0.1;
inline constexpr double overlap_share_max = 0.4;
inline constexpr double tolerant_overlap_factor = 0.4;
inline constexpr std::uint32_t tolerant_min_rows = 6;
// It compares about this many rows per shift, keeps a shift whose error is below the search
// bound, and confirms the best on about twice as many rows, which must show this many distinct
// rows and an error below the confirm bound.
inline constexpr std::uint32_t search_sampled_rows = 32;
inline constexpr double search_error_bound = 65.0;
inline constexpr std::uint32_t confirm_sampled_rows = 64;
inline constexpr std::size_t confirm_distinct_rows = 5;
inline constexpr double confirm_error_bound = 75.0;

// An exact overlap that ends above the bottom of the previous frame proves a scroll only over at
// least 1 / changed_tail_overlap_divisor of the rows it searches, with unmoved_distinct_rows
// distinct ones; the rows below it that it replaces are at most 1 / fixed_rows_divisor of them.
inline constexpr std::uint32_t changed_tail_overlap_divisor = 4;
// A frame that lines up nowhere still shows the previous one when they share a run of rows as long
// as that and as varied: lines of text that start with the same word share runs of a line's
// height or so, which prove nothing.
inline constexpr std::uint32_t shared_run_divisor = changed_tail_overlap_divisor;

struct Alignment {
    std::uint32_t new_rows = 0;  // rows the stitched image grows by; 0: nothing moved
    std::uint32_t footer = 0;    // rows fixed at the bottom of both frames (0, or 4 and more)
    // Rows at the bottom of the previous frame, above its footer, that this frame shows anew: the
    // application had not finished painting them (a scroll moves the picture at once and paints
    // the uncovered strip later), or they held something passing.
    std::uint32_t replaced = 0;
    // false: the frame lines up nowhere, yet shares content with the previous frame, so appending
    // it whole would repeat rows; it is left out.
    bool placed = true;
};

// Exact matching of row hashes first (unchanged frame, common footer and header, longest overlap,
// an overlap above a changed tail), then a tolerant search over shifts. When nothing lines up,
// new_rows is the frame height if the frame shares no long run of rows with the previous body, and
// the frame is not placed otherwise. cur and prev have the same number of rows.
Alignment align(const Rows& cur, const Rows& prev, double overlap_ratio);

}  // namespace stitch
