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

// Equal rows at the bottom of both frames, up to a share of the height; too few count as none.
std::uint32_t footer_length(Hashes cur, Hashes prev) {
    const std::size_t n = cur.size();
    std::size_t k = 0;
    while (k < n / fixed_rows_divisor && cur[n - 1 - k] == prev[n - 1 - k]) ++k;
    return k >= footer_min_rows ? static_cast<std::uint32_t>(k) : 0;
}

// Frames that agree at nearly every row on enough different rows.
bool unmoved(Hashes cur, Hashes prev) {
    std::vector<std::uint64_t> equal;
    for (std::size_t i = 0; i < cur.size(); ++i) {
        if (cur[i] == prev[i]) equal.push_back(cur[i]);
    }
    return 100 * std::uint64_t{equal.size()} >= unmoved_percent * std::uint64_t{cur.size()} &&
           has_distinct(equal, unmoved_distinct_rows);
}

// Equal rows from the top down to the first difference, within the body.
std::uint32_t header_length(Hashes cur, Hashes prev, std::uint32_t body) {
    std::uint32_t h = 0;
    while (h < body && cur[h] == prev[h]) ++h;
    return h;
}

// New rows when the top of cur [from, body) repeats the bottom of prev [from, body) exactly, over
// enough rows that differ enough.
std::optional<std::uint32_t> exact_new_rows(Hashes cur, Hashes prev, std::uint32_t from, std::uint32_t body) {
    const Hashes pattern = cur.subspan(from, body - from);
    const std::size_t s = longest_overlap(prev.subspan(from, body - from), pattern);
    if (s >= exact_min_rows && has_distinct(pattern.first(s), exact_distinct_rows)) {
        return static_cast<std::uint32_t>(pattern.size() - s);
    }
    return std::nullopt;
}

// The top of cur [from, body) repeats prev [from, body) exactly down to a row above the bottom of
// prev's body, whose last rows cur shows differently: they were not finished, or held something
// passing, when prev was grabbed. Those rows are replaced, so the image grows by the shift alone.
std::optional<Alignment> changed_tail(Hashes cur, Hashes prev, std::uint32_t from, std::uint32_t body,
                                      std::uint32_t footer) {
    const std::uint32_t rows = body - from;
    const Occurrence found = longest_prefix_in(prev.subspan(from, rows), cur.subspan(from, rows));
    const auto tail = static_cast<std::uint32_t>(rows - found.end);
    if (found.length == 0 || tail == 0 || tail > rows / fixed_rows_divisor) return std::nullopt;
    if (found.length < std::max<std::size_t>(exact_min_rows, rows / changed_tail_overlap_divisor) ||
        !has_distinct(cur.subspan(from, found.length), unmoved_distinct_rows)) {
        return std::nullopt;
    }
    return Alignment{static_cast<std::uint32_t>(found.end - found.length), footer, tail, true};
}

// Tries every shift k that leaves at least the minimum overlap on a sample of its rows; the best
// is confirmed on a denser sample. n (the whole frame is new) when nothing fits.
std::uint32_t tolerant_new_rows(const Rows& cur, const Rows& prev, std::uint32_t body, std::uint32_t header,
                                double overlap_ratio) {
    const auto n = static_cast<std::uint32_t>(cur.rows.size());
    const double share = std::min(overlap_share_max, std::max(overlap_share_min, overlap_ratio));
    const auto least = std::max<std::uint32_t>(
        tolerant_min_rows, static_cast<std::uint32_t>(std::ceil(share * body * tolerant_overlap_factor)));
    const std::uint32_t limit = body > least ? body - least : 0;
    const std::uint32_t skip = std::min(body / fixed_rows_divisor, header);
    if (limit <= 1) return n;

    // A shift is kept only when its error is below the search bound and strictly below the best so
    // far (ties go to the smaller shift), so any other shift is abandoned as soon as it reaches
    // that bound.
    std::uint32_t best_shift = 0;
    double bound = search_error_bound;
    for (std::uint32_t k = 1; k < limit; ++k) {
        const std::uint32_t overlap = body > skip + k ? body - skip - k : 0;
        if (overlap < least) break;
        const std::uint32_t step = std::max<std::uint32_t>(1, overlap / search_sampled_rows);
        if (const auto error = cur.alignment_error_below(prev, skip, overlap, k, step, bound)) {
            best_shift = k;
            bound = *error;
        }
    }
    if (best_shift == 0) return n;

    const std::uint32_t overlap = body - skip - best_shift;
    if (!has_distinct(Hashes{cur.hashes}.subspan(skip, overlap), confirm_distinct_rows)) return n;
    const double confirmed = cur.alignment_error(prev, skip, overlap, best_shift,
                                                 std::max<std::uint32_t>(1, overlap / confirm_sampled_rows));
    return confirmed < confirm_error_bound ? best_shift : n;
}

}  // namespace

Alignment align(const Rows& cur, const Rows& prev, double overlap_ratio) {
    assert(cur.hashes.size() == prev.hashes.size());
    const Hashes now{cur.hashes};
    const Hashes before{prev.hashes};
    const auto n = static_cast<std::uint32_t>(now.size());

    const std::uint32_t footer = footer_length(now, before);
    if (std::equal(now.begin(), now.end(), before.begin())) return {0, footer};
    const std::uint32_t body = n - footer;
    const std::uint32_t header = header_length(now, before, body);
    if (unmoved(now, before)) {
        // Only the last rows above the footer changed: the scroll that came before left them
        // unpainted, and here they are finished.
        if (header < body && body - header <= body / fixed_rows_divisor) return {0, footer, body - header, true};
        return {0, footer};
    }

    if (const auto found = exact_new_rows(now, before, 0, body)) return {*found, footer};
    if (body > header) {
        if (const auto found = exact_new_rows(now, before, header, body)) return {*found, footer};
    }
    if (const auto found = changed_tail(now, before, 0, body, footer)) return *found;
    if (header > 0 && body > header) {
        if (const auto found = changed_tail(now, before, header, body, footer)) return *found;
    }
    const std::uint32_t tolerant = tolerant_new_rows(cur, prev, body, header, overlap_ratio);
    if (tolerant < n) return {tolerant, footer};
    // Nothing lines up. Appending the frame whole is right only when the content moved by more
    // than a frame; a frame that still shows rows of the previous one would repeat them.
    const Hashes now_body = now.subspan(header, body - header);
    const Hashes before_body = before.subspan(header, body - header);
    const bool shares =
        share_run(now_body, before_body, std::max<std::size_t>(exact_min_rows, now_body.size() / shared_run_divisor),
                  unmoved_distinct_rows);
    return {n, footer, 0, !shares};
}

}  // namespace stitch
