#pragma once
// How a frame lines up with the previously appended frame of the same size.

#include "capture/rows.hpp"

#include <cstdint>

namespace stitch {

struct Alignment {
    std::uint32_t new_rows = 0;  // rows at the bottom of the frame that are new; 0: nothing moved
    std::uint32_t footer = 0;    // rows fixed at the bottom of both frames (0, or 4 and more)
};

// Exact matching of row hashes first (unchanged frame, common footer and header, longest overlap),
// then a tolerant search over shifts. new_rows is the frame height when nothing lines up.
// cur and prev have the same number of rows.
Alignment align(const Rows& cur, const Rows& prev, double overlap_ratio);

}  // namespace stitch
