#pragma once
// Whether a frame shows content from above the last appended frame: the user scrolled back up.
// The stitcher only looks for content that moved up, so such a frame would be appended whole,
// repeating the header and rows already collected.

#include "capture/rows.hpp"

namespace stitch {

// True when, below the rows fixed at the top and above those fixed at the bottom of both frames,
// the top of prev repeats exactly at the bottom of cur (content moved down), over more rows than
// any exact overlap that would mean it moved up. cur and prev have the same number of rows.
bool moved_back(const Rows& cur, const Rows& prev);

}  // namespace stitch
