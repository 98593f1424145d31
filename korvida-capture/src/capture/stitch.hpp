#pragma once
// Stitches the frames of one screen rectangle, grabbed while its content scrolls, into one tall
// image: each push works out how many rows at the bottom of the frame are new and keeps only those.

#include "capture/rows.hpp"
#include "image/image.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace stitch {

// The stitched image never holds more bytes than this (384 MiB).
inline constexpr std::uint64_t max_image_bytes = 402'653'184;

struct Stitcher {
    std::vector<image::Image> frames;  // collected pieces, top to bottom, each `width` wide
    std::optional<Rows> previous;      // rows of the last frame that was appended
    double overlap_ratio = 0.25;       // sets the minimum overlap of the tolerant search
    std::uint32_t width = 0;           // frame width, 0 before the first frame
    std::uint32_t height = 0;          // sum of the piece heights
    // Frames after the first that could not be lined up with the rows collected: left out because
    // they still showed some of them, or appended whole because they showed none (rows between
    // them and the collected ones may be missing). The user is told.
    std::uint32_t unplaced = 0;
    // Rows the last appended frame brought at the bottom of its body: after a scroll, the strip an
    // application may not have painted yet when the frame was grabbed.
    std::uint32_t fresh = 0;

    // Takes a frame of the same size as the first one. true: its new rows were appended (a fixed
    // footer stays once, at the bottom), or the last rows collected were replaced by the frame's
    // finished picture of them; false: nothing new, or the frame lines up nowhere yet repeats
    // collected rows, and is dropped (counted in unplaced). On a message the stitcher is unchanged
    // and can still be composed.
    std::expected<bool, std::string> push(image::Image frame);

    // The pieces stacked into one width x height image; nothing when no frame was collected.
    std::optional<image::Image> compose() &&;
};

}  // namespace stitch
