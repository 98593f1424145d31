// A bounded random driver: random and adversarial frame sequences pushed into a stitcher, with its
// invariants checked after every push. Fixed seeds, so a failure names the sequence that shows it.
#include "capture/align.hpp"
#include "capture/stitch.hpp"
#include "scroll_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The complete set of errors a refused push may return. run_sequence compares the text exactly, so
// a reworded or added message in the stitcher has to be repeated here.
constexpr std::array<const char*, 4> messages = {
    "Empty capture frame.",
    "Capture dimensions changed.",
    "Capture image is too tall.",
    "The scrolling capture reached its image size limit.",
};

// What a push that appends nothing must leave as it was. Pieces are compared by buffer identity
// and size, the last one (the only one a footer trim could touch) also by content: a deep copy of
// everything on every push would cost more than the stitching itself.
struct Snapshot {
    // The pointer is compared and never read through. Equal pointers and sizes mean the piece kept
    // its buffer, not that its pixels are unchanged.
    struct Piece {
        const std::uint8_t* data;
        std::uint32_t width, height;
        std::size_t bytes;
        bool operator==(const Piece&) const = default;
    };
    // difference() leaves out unplaced and fresh: a frame that finds no place appends nothing and
    // still raises unplaced. run_sequence reads both as the values from before the push.
    std::uint32_t width, height, unplaced, fresh;
    std::optional<stitch::Rows> previous;
    std::vector<Piece> pieces;
    image::Image last;

    explicit Snapshot(const stitch::Stitcher& s)
        : width(s.width),
          height(s.height),
          unplaced(s.unplaced),
          fresh(s.fresh),
          previous(s.previous),
          last(s.frames.empty() ? image::Image{} : s.frames.back()) {
        for (const image::Image& piece : s.frames) {
            pieces.push_back({piece.pixels.data(), piece.width, piece.height, piece.pixels.size()});
        }
    }

    // Names the first thing that changed, or returns an empty string when nothing did. The cheap
    // comparisons come first and the pixels of the last piece come last.
    std::string difference(const stitch::Stitcher& s) const {
        if (s.width != width || s.height != height) return "width or height";
        if (s.previous != previous) return "previous rows";
        if (Snapshot(s).pieces != pieces) return "pieces";
        // The buffers have matched by now, so this finds pixels that were changed in place,
        // against the copy taken before the push.
        if (!s.frames.empty()) return scroll_page::difference(s.frames.back(), last);
        return {};
    }
};

// Invariants of any stitcher state.
void check_state(const stitch::Stitcher& s, const std::string& where) {
    // Summed in 64 bits, so a wrong total cannot wrap round to the 32-bit height and pass.
    std::uint64_t rows = 0;
    for (const image::Image& piece : s.frames) {
        ASSERT_EQ(piece.width, s.width) << where;
        ASSERT_TRUE(image::valid(piece)) << where;
        ASSERT_GT(piece.height, 0u) << where;
        rows += piece.height;
    }
    ASSERT_EQ(rows, s.height) << where << ": height is the sum of the pieces";
    ASSERT_LE(image::byte_size(s.width, s.height), stitch::max_image_bytes) << where;
    // plain_decision has no clamping of its own, so it agrees with the stitcher as long as the
    // ratio keeps this value.
    ASSERT_EQ(s.overlap_ratio, 0.25) << where;
    if (s.previous) {
        ASSERT_EQ(s.previous->rows.size(), s.previous->hashes.size()) << where;
        ASSERT_GE(s.height, s.previous->rows.size()) << where << ": pieces hold a whole frame";
    } else {
        ASSERT_TRUE(s.frames.empty()) << where;
    }
}

// The decision about a frame written out plainly, with none of the shortcuts of the stitcher's
// search (quadratic overlaps, every shift's full error): the stitcher must decide the same.
struct Decision {
    // new_rows is how far the image grows, footer the unchanged rows at the bottom, and replaced
    // the rows above the footer that are taken again from the new frame. With placed false nothing
    // is appended, whatever new_rows says.
    std::uint32_t new_rows, footer, replaced = 0;
    bool placed = true;
};

// Mean squared difference between count rows of a from start and the rows of b lying offset
// further down, looking at every step-th row. Only even-numbered samples count, so a change
// confined to odd ones gives no error.
double plain_error(const stitch::Rows& a, const stitch::Rows& b, std::uint32_t start, std::uint32_t count,
                   std::uint32_t offset, std::uint32_t step) {
    // Leaves out up to three rows at each end but keeps at least one: 40 rows lose 3 + 3 and leave
    // 34, 5 rows lose 2 + 2 and leave 1. The test for zero keeps count - 1 from wrapping.
    const std::uint32_t margin = count == 0 ? 0 : std::min<std::uint32_t>(3, (count - 1) / 2);
    const std::uint32_t span = count - 2 * margin;
    // Rounded up: a span of 34 with step 4 gives 9 samples, the last at 32, still inside the span.
    const std::uint32_t samples = (span + step - 1) / step;
    if (samples == 0) return 0.0;
    std::uint64_t sum = 0;
    for (std::uint32_t j = 0; j < samples; ++j) {
        const std::uint32_t i = start + margin + j * step;
        for (std::size_t sample = 0; sample < stitch::signature_samples; sample += 2) {
            for (std::size_t channel = 0; channel < 3; ++channel) {
                const int d = a.rows[i][3 * sample + channel] - b.rows[i + offset][3 * sample + channel];
                sum += static_cast<std::uint64_t>(d * d);
            }
        }
    }
    return static_cast<double>(sum) / (samples * 33.0);
}

using Hashes = std::vector<std::uint64_t>;

// The hashes from first up to, but not including, end.
Hashes slice(const Hashes& h, std::size_t first, std::size_t end) {
    return Hashes(h.begin() + static_cast<std::ptrdiff_t>(first), h.begin() + static_cast<std::ptrdiff_t>(end));
}

std::size_t distinct(const Hashes& h) { return std::set<std::uint64_t>(h.begin(), h.end()).size(); }

// The longest end of text that is also the start of pattern: for 1 2 3 4 and 3 4 5 it is 2.
// Lengths are tried from the longest down, so the first match is the answer. With the previous
// frame as text and the new one as pattern, this is what a downward scroll keeps in view.
std::size_t plain_overlap(const Hashes& text, const Hashes& pattern) {
    for (std::size_t s = std::min(text.size(), pattern.size()); s > 0; --s) {
        if (std::equal(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(s),
                       text.end() - static_cast<std::ptrdiff_t>(s)))
            return s;
    }
    return 0;
}

// The longest prefix of pattern found anywhere in text, by trying every end and length; the
// earliest end among equally long ones. {length, end}.
std::pair<std::size_t, std::size_t> plain_prefix_in(const Hashes& text, const Hashes& pattern) {
    std::pair<std::size_t, std::size_t> best{0, 0};
    for (std::size_t end = 1; end <= text.size(); ++end) {
        // Stopping above the best length so far means only a strictly longer match replaces it,
        // which keeps the earliest end among equals.
        for (std::size_t k = std::min(end, pattern.size()); k > best.first; --k) {
            if (std::equal(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(k),
                           text.begin() + static_cast<std::ptrdiff_t>(end - k))) {
                best = {k, end};
                break;
            }
        }
    }
    return best;
}

// Whether a and b share a run of at least a quarter of a's length (and 4) with at least 8
// distinct values: a longer run only holds more values, so the maximal runs decide.
bool plain_shares(const Hashes& a, const Hashes& b) {
    const std::size_t least = std::max<std::size_t>(stitch::exact_min_rows, a.size() / stitch::shared_run_divisor);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            // Equal rows just before i and j mean this run is the rest of one that was already
            // tried from its start.
            if (i > 0 && j > 0 && a[i - 1] == b[j - 1]) continue;
            std::size_t k = 0;
            while (i + k < a.size() && j + k < b.size() && a[i + k] == b[j + k]) ++k;
            if (k >= least && distinct(slice(a, i, i + k)) >= stitch::unmoved_distinct_rows) return true;
        }
    }
    return false;
}

// The rule for a frame whose top repeats prev down to a row above its bottom.
std::optional<Decision> plain_changed_tail(const Hashes& c, const Hashes& p, std::uint32_t from, std::uint32_t m,
                                           std::uint32_t footer) {
    using namespace stitch;
    // Works on the rows between from and m. Say there are 40, and the new frame's first 25 match
    // the previous rows 5 to 29: length is 25 and end is 30. The page moved by 30 - 25 = 5 rows,
    // and the previous frame's last 10 rows changed and are replaced, provided the limits below
    // allow a tail of 10.
    const std::uint32_t rows = m - from;
    const auto [length, end] = plain_prefix_in(slice(p, from, m), slice(c, from, m));
    const std::size_t tail = rows - end;
    // A tail of 0 would be a plain overlap, which the caller tries first. A tail over the
    // permitted share is no longer a small change at the bottom.
    if (length == 0 || tail == 0 || tail > rows / fixed_rows_divisor) return std::nullopt;
    if (length < std::max<std::size_t>(exact_min_rows, rows / changed_tail_overlap_divisor) ||
        distinct(slice(c, from, from + length)) < unmoved_distinct_rows) {
        return std::nullopt;
    }
    return Decision{static_cast<std::uint32_t>(end - length), footer, static_cast<std::uint32_t>(tail)};
}

// The stitcher's overlap ratio (0.25, checked by check_state) lies inside the clamped range.
Decision plain_decision(const stitch::Rows& cur, const stitch::Rows& prev, double overlap_ratio) {
    using namespace stitch;
    const Hashes& c = cur.hashes;
    const Hashes& p = prev.hashes;
    const auto n = static_cast<std::uint32_t>(c.size());
    std::uint32_t footer = 0;
    while (footer < n / fixed_rows_divisor && c[n - 1 - footer] == p[n - 1 - footer]) ++footer;
    // A shorter run of equal rows at the bottom is treated as part of the page.
    if (footer < footer_min_rows) footer = 0;
    if (c == p) return {0, footer};
    const std::uint32_t m = n - footer;
    std::uint32_t header = 0;
    while (header < m && c[header] == p[header]) ++header;
    // Rows that are the same at the same height in both frames, wherever they stand, so a change
    // in the middle does not hide that the view stood still.
    Hashes equal;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (c[i] == p[i]) equal.push_back(c[i]);
    }
    // The count of distinct rows matters as much as the percentage: blank or repeated rows also
    // match in place after a real scroll.
    if (100 * equal.size() >= unmoved_percent * n && distinct(equal) >= unmoved_distinct_rows) {
        // The view did not move, but if everything from the first changed row down to the footer
        // is a small enough part, those rows are replaced. With m = 40 and header = 36 that is 4
        // replaced rows and no new ones.
        if (header < m && m - header <= m / fixed_rows_divisor) return {0, footer, m - header};
        return {0, footer};
    }
    // An exact overlap of s rows leaves m - s new ones: 40 rows with 30 in common give 10.
    const std::size_t s = plain_overlap(slice(p, 0, m), slice(c, 0, m));
    if (s >= exact_min_rows && distinct(slice(c, 0, s)) >= exact_distinct_rows) {
        return {static_cast<std::uint32_t>(m - s), footer};
    }
    // A header that stays in place breaks the overlap above, because its rows open the new frame
    // but do not occur at that place in the previous one. Leaving it out of both makes the page
    // rows line up: m = 40, header = 5 and t = 28 give 7 new rows.
    if (m > header) {
        const std::size_t t = plain_overlap(slice(p, header, m), slice(c, header, m));
        if (t >= exact_min_rows && distinct(slice(c, header, header + t)) >= exact_distinct_rows) {
            return {static_cast<std::uint32_t>(m - header - t), footer};
        }
    }
    if (const auto found = plain_changed_tail(c, p, 0, m, footer)) return *found;
    if (header > 0 && m > header) {
        if (const auto found = plain_changed_tail(c, p, header, m, footer)) return *found;
    }
    // The answer when no join is found. If the frames share a substantial run, the new one is left
    // out as not placed; if they share none, it is appended whole as n new rows.
    const Decision whole{n, footer, 0, !plain_shares(slice(c, header, m), slice(p, header, m))};
    const auto least = std::max<std::uint32_t>(
        tolerant_min_rows, static_cast<std::uint32_t>(std::ceil(overlap_ratio * m * tolerant_overlap_factor)));
    const std::uint32_t limit = m > least ? m - least : 0;
    // Rows that stand still would count as errors at every shift, so the search starts below them,
    // up to a capped number.
    const std::uint32_t skip = std::min(m / fixed_rows_divisor, header);
    if (limit <= 1) return whole;
    std::uint32_t best = 0;
    double best_error = 0.0;
    for (std::uint32_t k = 1; k < limit; ++k) {
        // The rows that still overlap after a shift of k. The test keeps the subtraction from
        // wrapping, and since q shrinks as k grows, the first one that is too small ends the
        // search.
        const std::uint32_t q = m > skip + k ? m - skip - k : 0;
        if (q < least) break;
        const double e = plain_error(cur, prev, skip, q, k, std::max<std::uint32_t>(1, q / search_sampled_rows));
        // Strictly smaller, so the smallest shift wins a tie.
        if (best == 0 || e < best_error) {
            best = k;
            best_error = e;
        }
    }
    if (best == 0 || !(best_error < search_error_bound)) return whole;
    const std::uint32_t q = m - skip - best;
    // Rows that are nearly all alike fit at many shifts, so a low error over them proves no
    // position.
    if (distinct(slice(c, skip, skip + q)) < confirm_distinct_rows) return whole;
    // The winning shift is measured once more with its own sampling step and has to meet its own
    // bound.
    const double confirmed =
        plain_error(cur, prev, skip, q, best, std::max<std::uint32_t>(1, q / confirm_sampled_rows));
    if (confirmed < confirm_error_bound) return {best, footer};
    return whole;
}

// Picks frames for one sequence: views of one page, damaged and adversarial variants, and frames
// of the wrong size.
class Frames {
public:
    // Everything about a sequence comes from the seed. The sizes 40, 97 and 160 are listed twice
    // to be drawn twice as often, and the tiny ones reach the limits where no overlap is long
    // enough.
    explicit Frames(std::uint64_t seed) : random_(seed) {
        constexpr std::array<std::uint32_t, 6> widths = {1, 2, 23, 64, 97, 150};
        constexpr std::array<std::uint32_t, 12> heights = {1, 2, 3, 5, 8, 13, 40, 40, 97, 97, 160, 160};
        width_ = widths[pick(widths.size())];
        height_ = heights[pick(heights.size())];
        scroll_page::Layout layout;
        layout.width = width_;
        layout.header = pick(3) == 0 ? pick(height_ / 3 + 1) : 0;
        layout.footer = pick(3) == 0 ? pick((height_ - layout.header) / 2 + 1) : 0;
        // At least one body row must stay visible, or visible_ would be 0 or wrap.
        if (layout.header + layout.footer >= height_) layout.header = layout.footer = 0;
        // At least four frames of body, so view() can subtract visible_ without wrapping and has
        // room to scroll.
        layout.body = 4 * height_ + pick(200);
        if (pick(4) == 0) layout.period = 1 + pick(height_ + 2);
        if (pick(3) == 0) {
            const std::uint32_t first = pick(layout.body);
            // first lies inside the body, so the blank run has at least one row and is cut off at
            // the body's end.
            layout.blanks.push_back({first, std::min(layout.body - first, 1 + pick(2 * height_))});
        }
        layout.seed = seed;
        page_ = scroll_page::make(layout);
        visible_ = height_ - layout.header - layout.footer;
    }

    image::Image next() {
        image::Image frame = choose();
        // Frames of the wrong size are not kept: the replay and damage cases in choose() take rows
        // up to height_ from these.
        if (frame.width == width_ && frame.height == height_) seen_.push_back(frame);
        return frame;
    }

private:
    // A number from 0 to bound - 1. A bound of 0 counts as 1, which avoids a remainder by zero.
    std::uint32_t pick(std::uint64_t bound) {
        return static_cast<std::uint32_t>(random_() % std::max<std::uint64_t>(bound, 1));
    }

    // Moves the scroll position and cuts the frame there: by up to 3 rows, by up to the visible
    // part, by at least the visible part so that no body row stays in view, backwards, or not at
    // all. The position is held between 0 and last, and the backward step is capped because
    // scroll_ is unsigned.
    image::Image view() {
        const std::uint32_t last = page_.body.height - visible_;
        switch (pick(5)) {
        case 0:
            scroll_ = std::min(last, scroll_ + pick(4));
            break;
        case 1:
            scroll_ = std::min(last, scroll_ + pick(visible_ + 1));
            break;
        case 2:
            scroll_ = std::min(last, scroll_ + visible_ + pick(3 * height_));
            break;
        case 3:
            scroll_ -= std::min(scroll_, pick(height_));
            break;
        default:
            break;  // no scroll at all
        }
        return scroll_page::frame(page_, height_, scroll_);
    }

    image::Image choose() {
        switch (pick(16)) {  // half of the frames are plain views
        case 0: {
            image::Image frame = view();
            scroll_page::add_noise(frame, 1 + static_cast<int>(pick(4)), random_());
            return frame;
        }
        case 1: {
            image::Image frame = view();
            scroll_page::disturb_odd_samples(frame);
            return frame;
        }
        case 2: {
            // One of three greys, 0, 100 or 200, over the whole frame, so all its rows are alike
            // and give no hint of a position.
            const auto grey = static_cast<std::uint8_t>(pick(3) * 100);
            return scroll_page::plain(width_, height_, grey, grey, grey);
        }
        case 3:
            return scroll_page::text(width_, height_, random_());
        case 4:
            // An earlier frame again, without moving scroll_, so the next view continues from
            // where the page was.
            if (!seen_.empty()) return seen_[pick(seen_.size())];
            return view();
        case 5: {
            image::Image frame = seen_.empty() ? view() : seen_.back();
            const std::uint32_t first = pick(height_);
            // A band of 1 to 4 rows that never runs past the bottom: with first on the last row
            // the bound is 1 and the band is 1 row.
            image::Image damaged =
                scroll_page::rows(frame, first, 1 + pick(std::min<std::uint32_t>(4, height_ - first)));
            scroll_page::add_noise(damaged, 3, random_());
            scroll_page::paste(frame, damaged, first);
            return frame;
        }
        case 6: {
            // Stripes of a few alternating rows: long runs of repeated hashes.
            const image::Image stripes = scroll_page::text(width_, 1 + pick(3), random_());
            image::Image frame = image::blank(width_, height_);
            for (std::uint32_t y = 0; y < height_; ++y) {
                scroll_page::paste(frame, scroll_page::rows(stripes, y % stripes.height, 1), y);
            }
            return frame;
        }
        case 7:
            // An empty width, an empty height, one column too many, or up to three rows too many.
            switch (pick(4)) {
            case 0:
                return image::blank(0, height_);
            case 1:
                return image::blank(width_, 0);
            case 2:
                return scroll_page::text(width_ + 1, height_, 1);
            default:
                return scroll_page::text(width_, height_ + 1 + pick(3), 1);
            }
        default:
            return view();
        }
    }

    std::mt19937_64 random_;
    std::uint32_t width_ = 0, height_ = 0, visible_ = 0, scroll_ = 0;
    scroll_page::Page page_;
    std::vector<image::Image> seen_;
};

// Pushes one seeded sequence, holding each result against plain_decision and the state before the
// push. The snapshot and the copy have to be taken first, since push takes the frame over and may
// replace previous.
void run_sequence(std::uint64_t seed, int pushes) {
    Frames frames(seed);
    stitch::Stitcher s;
    for (int i = 0; i < pushes; ++i) {
        const std::string where = "seed " + std::to_string(seed) + ", push " + std::to_string(i);
        image::Image frame = frames.next();
        const image::Image copy = frame;
        const Snapshot before(s);
        const auto pushed = s.push(std::move(frame));
        if (pushed && before.previous) {
            const Decision expected = plain_decision(stitch::Rows::build(copy), *before.previous, s.overlap_ratio);
            ASSERT_EQ(*pushed, expected.placed && (expected.new_rows > 0 || expected.replaced > 0)) << where;
            ASSERT_EQ(s.height - before.height, expected.placed ? expected.new_rows : 0) << where << ": new rows";
            // A frame appended whole also counts as unplaced, because nothing joined it to the one
            // before.
            const bool unplaced = !expected.placed || expected.new_rows == copy.height;
            ASSERT_EQ(s.unplaced - before.unplaced, unplaced ? 1u : 0u) << where << ": frames not placed";
            if (*pushed) {
                const std::uint32_t n = copy.height, c = expected.new_rows;
                // When a tail is replaced, the stitcher also takes back the rows counted in fresh
                // before the push, up to the fixed share of a frame, if that is more than the
                // changed tail itself.
                const std::uint32_t replaced =
                    expected.replaced > 0
                        ? std::max(expected.replaced, std::min(before.fresh, n / stitch::fixed_rows_divisor))
                        : 0;
                // The piece carries the footer and replaced rows again along with the new ones,
                // capped at a whole frame. With n = 40, 10 new rows and a footer of 5, the piece
                // has 15 rows while the image grows by 10, as the 5 old footer rows go.
                const std::uint32_t piece = c == n ? n : c + std::min(n - c, expected.footer + replaced);
                ASSERT_EQ(s.frames.back().height, piece) << where << ": new rows, replaced rows and footer";
            }
        }

        if (!pushed) {
            ASSERT_NE(std::find(messages.begin(), messages.end(), pushed.error()), messages.end())
                << where << ": " << pushed.error();
            ASSERT_EQ(before.difference(s), "") << where << ": a refused push changed the stitcher";
        } else if (!*pushed) {
            ASSERT_TRUE(before.previous.has_value()) << where << ": the first frame is always new";
            ASSERT_EQ(before.difference(s), "") << where << ": a frame with nothing new changed the stitcher";
        } else {
            ASSERT_GE(s.height, before.height) << where;
            ASSERT_LE(s.height - before.height, copy.height) << where << ": grew by more than a frame";
            ASSERT_EQ(s.width, copy.width) << where;
            ASSERT_EQ(s.previous, stitch::Rows::build(copy)) << where;
            const image::Image& last = s.frames.back();
            ASSERT_LE(last.height, copy.height) << where;
            // The piece must equal the frame's own bottom rows, so the seam may move but pixels
            // are never mixed.
            ASSERT_EQ(scroll_page::difference(last, scroll_page::rows(copy, copy.height - last.height, last.height)),
                      "")
                << where << ": the new piece is the bottom of the frame";
        }
        check_state(s, where);
        // A failed ASSERT inside check_state returns from that function alone, so the loop has to
        // look for it here.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Composing is done on a copy, because the pieces in s are still needed for the comparison
    // below.
    const std::optional<image::Image> composed = stitch::Stitcher(s).compose();
    ASSERT_EQ(composed.has_value(), !s.frames.empty()) << "seed " << seed;
    if (!composed) return;
    ASSERT_EQ(composed->width, s.width);
    ASSERT_EQ(composed->height, s.height);
    // Width and height have matched and check_state has tied the height to the pieces, so walking
    // the pieces in order stays within the composed pixels.
    auto at = composed->pixels.begin();
    for (const image::Image& piece : s.frames) {
        ASSERT_TRUE(std::equal(piece.pixels.begin(), piece.pixels.end(), at)) << "seed " << seed;
        at += static_cast<std::ptrdiff_t>(piece.pixels.size());
    }
}

TEST(StitchFuzz, RandomSequencesKeepTheInvariants) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        run_sequence(seed, 30);
        // Stops at the first failing seed, since an ASSERT in run_sequence does not end this test
        // by itself.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
