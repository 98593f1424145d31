#pragma once
// Local-contrast binarisation of a greyscale image for the QR detector, robust to uneven
// backgrounds, anti-aliased edges and JPEG noise. Light-on-dark codes are read through the
// `inverted` view of the same thresholds.

#include <cstdint>
#include <span>
#include <vector>

namespace qr {

struct Binary {
    int width = 0;
    int height = 0;
    bool inverted = false;
    std::span<const std::uint8_t> grey;  // the caller's pixels; must outlive this
    std::vector<std::uint8_t> dark;      // one byte per pixel, 1 where darker than its threshold
    int blocks_x = 0;
    int blocks_y = 0;
    std::vector<std::uint8_t> thresholds;  // one per 8 x 8 block

    // Dark (after inversion) at a pixel; pixels outside the image read as light.
    bool at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return (dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] !=
                0) != inverted;
    }

    // Dark (after inversion) at a sub-pixel point, from the bilinearly interpolated grey value
    // against the threshold of the block there; points outside the image read as light.
    bool sample(double x, double y) const;
};

// How little contrast counts. `ordinary` takes blocks flatter than JPEG noise for flat areas;
// `faint` reads grey-on-grey codes down to about 1.2:1, at the price of splitting gradients and
// noise, so it is for a second look where the ordinary one found nothing.
enum class Contrast { ordinary, faint };

// Thresholds `grey` (width x height bytes, row by row). The caller checks the buffer size.
Binary binarize(std::span<const std::uint8_t> grey, int width, int height, Contrast contrast = Contrast::ordinary);

}  // namespace qr
