#pragma once
// Stitches the frames of one screen rectangle, grabbed while its content scrolls, into one tall
// image: each push works out how many rows at the bottom of the frame are new and keeps only those.

#include "capture/rows.hpp"
#include "image.hpp"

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

    // Takes a frame of the same size as the first one. true: its new rows were appended (a fixed
    // footer stays once, at the bottom); false: nothing new, the frame is dropped. On a message
    // the stitcher is unchanged and can still be composed.
    std::expected<bool, std::string> push(image::Image frame);

    // The pieces stacked into one width x height image; nothing when no frame was collected.
    std::optional<image::Image> compose() &&;
};

}  // namespace stitch
