#include "capture/align.hpp"

#include "capture/overlap.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace stitch {

namespace {

using Hashes = std::span<const std::uint64_t>;

// Equal rows at the bottom of both frames, up to a third of the height; fewer than 4 count as none.
std::uint32_t footer_length(Hashes cur, Hashes prev) {
    const std::size_t n = cur.size();
    if (n < 3) return 0;
    std::size_t k = 0;
    while (k < n / 3 && cur[n - 1 - k] == prev[n - 1 - k]) ++k;
    return k >= 4 ? static_cast<std::uint32_t>(k) : 0;
}

// Identical frames, or frames that agree at 92 % of the rows on at least 8 different rows: a
// blinking caret or a hover highlight must not count as scrolling.
bool unmoved(Hashes cur, Hashes prev) {
    if (std::equal(cur.begin(), cur.end(), prev.begin())) return true;
    std::vector<std::uint64_t> equal;
    for (std::size_t i = 0; i < cur.size(); ++i) {
        if (cur[i] == prev[i]) equal.push_back(cur[i]);
    }
    return 100 * std::uint64_t{equal.size()} >= 92 * std::uint64_t{cur.size()} &&
           has_distinct(equal, 8);
}

// Equal rows from the top down to the first difference, within the body.
std::uint32_t header_length(Hashes cur, Hashes prev, std::uint32_t body) {
    std::uint32_t h = 0;
    while (h < body && cur[h] == prev[h]) ++h;
    return h;
}

// New rows when the top of cur [from, body) repeats the bottom of prev [from, body) exactly.
// An overlap of fewer than 4 rows, or of fewer than 3 different rows (a blank stretch), proves
// nothing.
std::optional<std::uint32_t> exact_new_rows(Hashes cur, Hashes prev, std::uint32_t from,
                                            std::uint32_t body) {
    const Hashes pattern = cur.subspan(from, body - from);
    const std::size_t s = longest_overlap(prev.subspan(from, body - from), pattern);
    if (s >= 4 && has_distinct(pattern.first(s), 3)) {
        return static_cast<std::uint32_t>(pattern.size() - s);
    }
    return std::nullopt;
}

// Tries every shift k that leaves at least the minimum overlap, comparing about 32 sampled rows of
// each; the best is confirmed on about 64 rows. n (the whole frame is new) when nothing fits.
std::uint32_t tolerant_new_rows(const Rows& cur, const Rows& prev, std::uint32_t body,
                                std::uint32_t header, double overlap_ratio) {
    const auto n = static_cast<std::uint32_t>(cur.rows.size());
    const double share = std::min(0.4, std::max(0.1, overlap_ratio));
    const auto least =
        std::max<std::uint32_t>(6, static_cast<std::uint32_t>(std::ceil(share * body * 0.4)));
    const std::uint32_t limit = body > least ? body - least : 0;
    const std::uint32_t skip = std::min(body / 3, header);
    if (limit <= 1) return n;

    // A shift is kept only when its error is below 65 and strictly below the best so far (ties
    // go to the smaller shift), so any other shift is abandoned as soon as it reaches that bound.
    std::uint32_t best_shift = 0;
    double bound = 65.0;
    for (std::uint32_t k = 1; k < limit; ++k) {
        const std::uint32_t overlap = body > skip + k ? body - skip - k : 0;
        if (overlap < least) break;
        const std::uint32_t step = std::max<std::uint32_t>(1, overlap / 32);
        if (const auto error = cur.alignment_error_below(prev, skip, overlap, k, step, bound)) {
            best_shift = k;
            bound = *error;
        }
    }
    if (best_shift == 0) return n;

    const std::uint32_t overlap = body - skip - best_shift;
    if (!has_distinct(Hashes{cur.hashes}.subspan(skip, overlap), 5)) return n;
    const double confirmed = cur.alignment_error(prev, skip, overlap, best_shift,
                                                 std::max<std::uint32_t>(1, overlap / 64));
    return confirmed < 75.0 ? best_shift : n;
}

}  // namespace

Alignment align(const Rows& cur, const Rows& prev, double overlap_ratio) {
    assert(cur.hashes.size() == prev.hashes.size());
    const Hashes now{cur.hashes};
    const Hashes before{prev.hashes};
    const auto n = static_cast<std::uint32_t>(now.size());

    const std::uint32_t footer = footer_length(now, before);
    if (unmoved(now, before)) return {0, footer};
    const std::uint32_t body = n - footer;
    const std::uint32_t header = header_length(now, before, body);

    if (const auto found = exact_new_rows(now, before, 0, body)) return {*found, footer};
    if (body > header) {
        if (const auto found = exact_new_rows(now, before, header, body)) return {*found, footer};
    }
    return {tolerant_new_rows(cur, prev, body, header, overlap_ratio), footer};
}

}  // namespace stitch
