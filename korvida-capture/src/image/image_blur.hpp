#pragma once
// The ways the Gaussian blur of image_ops.hpp runs. gaussian_blur_region takes the opaque one when
// every alpha in the region is 255, with the fastest build of the loops; all are declared here so
// that tests can hold one beside the other on the same pixels.

#include <cstdint>

#include "image/image.hpp"

namespace image::blur {

// A rectangle that lies inside the image it is used with.
struct Region {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Which build of the blur's inner loops runs: the baseline one, or the one compiled for AVX2
// (eight floats per instruction instead of four), which gives the same bits.
enum class Loops { baseline, wide };

// wide where the processor has AVX2 and the wide build exists, baseline otherwise.
Loops fastest_loops();

// Colours weighted by alpha (premultiplied while filtered), so transparent pixels lend no colour.
// sigma must already lie in 1..80. Asking for wide loops where they cannot run gives baseline.
void weighted(Image& image, Region region, float sigma, Loops loops = fastest_loops());

// The three colours filtered as they are and alpha written as 255: what weighted gives on a region
// whose alpha is 255 throughout, without the weighting. sigma must lie in 0.5..80; below 2 it is
// a short sampled kernel in fixed point (exact but for its rounding), so below 2 the two may
// differ by the recursive filter's error.
void opaque(Image& image, Region region, float sigma, Loops loops = fastest_loops());

}  // namespace image::blur
