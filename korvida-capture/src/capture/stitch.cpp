#include "capture/stitch.hpp"

#include "capture/align.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace stitch {

namespace {

// The collected pieces always hold a whole frame, so a footer of at most a third of one is always
// found in them; running out means the stitcher's state is broken, in any build.
void require_rows(const std::vector<image::Image>& pieces) {
    if (!pieces.empty()) return;
    std::fputs("footer belongs to collected frame\n", stderr);
    std::abort();
}

// Removes `count` rows from the bottom of the pieces, dropping pieces that end up empty. A cut
// piece gives its memory back once it keeps less than half of it: with a tall footer and slow
// scrolling every piece loses most of its rows, and keeping the spare room would multiply the
// memory of a long capture. Only the kept rows are copied, and only in that case.
void trim_bottom(std::vector<image::Image>& pieces, std::uint32_t count) {
    while (count > 0) {
        require_rows(pieces);
        image::Image& last = pieces.back();
        if (last.height > count) {
            last.height -= count;
            last.pixels.resize(static_cast<std::size_t>(image::byte_size(last.width, last.height)));
            if (2 * last.pixels.size() < last.pixels.capacity()) {
                last.pixels = std::vector<std::uint8_t>(last.pixels.begin(), last.pixels.end());
            }
            return;
        }
        count -= last.height;
        pieces.pop_back();
    }
}

// Rows first .. frame.height - 1 of frame as an image of their own.
image::Image bottom_rows(const image::Image& frame, std::uint32_t first) {
    image::Image piece{frame.width, frame.height - first, {}};
    const auto from = frame.pixels.begin() + static_cast<std::ptrdiff_t>(image::offset(frame, 0, first));
    piece.pixels.assign(from, frame.pixels.end());
    return piece;
}

}  // namespace

std::expected<bool, std::string> Stitcher::push(image::Image frame) {
    const std::uint32_t w = frame.width;
    const std::uint32_t n = frame.height;
    if (w == 0 || n == 0) return std::unexpected("Empty capture frame.");
    if (previous && (w != width || n != previous->rows.size())) {
        return std::unexpected("Capture dimensions changed.");
    }
    Rows cur = Rows::build(frame);
    const Alignment found = previous ? align(cur, *previous, overlap_ratio) : Alignment{n, 0};
    if (!found.placed) {
        ++unplaced;
        return false;
    }
    if (found.new_rows == 0 && found.replaced == 0) return false;

    const std::uint64_t new_height = std::uint64_t{height} + found.new_rows;
    if (new_height > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected("Capture image is too tall.");
    }
    if (image::byte_size(w, static_cast<std::uint32_t>(new_height)) > max_image_bytes) {
        return std::unexpected("The scrolling capture reached its image size limit.");
    }

    if (previous && found.new_rows == n) ++unplaced;
    // Rows that differ only where no sample looks stay equal by their hashes: when some rows are
    // shown anew, the whole strip the last scroll uncovered is taken from this frame.
    const std::uint32_t replaced =
        found.replaced > 0 ? std::max(found.replaced, std::min(fresh, n / fixed_rows_divisor)) : 0;
    fresh = found.new_rows;
    previous = std::move(cur);
    width = w;
    height = static_cast<std::uint32_t>(new_height);
    // The rows fixed at the bottom of the rectangle were collected with the previous frame; they
    // move down below the new rows, so they end up once, at the very bottom. Rows the frame shows
    // anew go the same way.
    const std::uint32_t cut = std::min(n - found.new_rows, found.footer + replaced);
    trim_bottom(frames, cut);
    if (found.new_rows == n) {
        frames.push_back(std::move(frame));
    } else {
        frames.push_back(bottom_rows(frame, n - found.new_rows - cut));
    }
    return true;
}

std::optional<image::Image> Stitcher::compose() && {
    if (frames.empty()) return std::nullopt;
    image::Image result{width, height, {}};
    const std::size_t size = static_cast<std::size_t>(image::byte_size(width, height));
    result.pixels.reserve(size);
    for (const image::Image& piece : frames) {
        assert(piece.width == width);
        const std::size_t room = size - result.pixels.size();
        const std::size_t take = std::min(piece.pixels.size(), room);
        result.pixels.insert(result.pixels.end(), piece.pixels.begin(),
                             piece.pixels.begin() + static_cast<std::ptrdiff_t>(take));
    }
    result.pixels.resize(size);
    *this = Stitcher{};
    return result;
}

}  // namespace stitch
