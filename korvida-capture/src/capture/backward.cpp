/*
 * Trims the rows equal at both ends of the two hash lists, then weighs the longest exact overlap
 * in each direction over the rest.
 */
#include "capture/backward.hpp"

#include "capture/align.hpp"
#include "capture/overlap.hpp"

#include <cassert>
#include <span>

namespace stitch {

bool moved_back(const Rows& cur, const Rows& prev) {
    assert(cur.hashes.size() == prev.hashes.size());
    const std::span<const std::uint64_t> now{cur.hashes};
    const std::span<const std::uint64_t> before{prev.hashes};
    std::size_t top = 0;
    while (top < now.size() && now[top] == before[top]) ++top;
    // Stopping at top keeps the range valid: identical frames leave empty bodies, whose overlap is
    // 0, so the answer is false.
    std::size_t bottom = now.size();
    while (bottom > top && now[bottom - 1] == before[bottom - 1]) --bottom;
    const auto now_body = now.subspan(top, bottom - top);
    const auto before_body = before.subspan(top, bottom - top);

    // Rows A B C D E F followed by X Y A B C D give 4.
    const std::size_t back = longest_overlap(now_body, before_body);
    if (back < exact_min_rows || !has_distinct(before_body.first(back), exact_distinct_rows)) return false;
    // Repeating content can line up both ways; the larger overlap is the smaller, likelier move.
    return back > longest_overlap(before_body, now_body);
}

}  // namespace stitch
