#pragma once
// The two ways the Gaussian blur of image_ops.hpp runs. gaussian_blur_region takes the opaque one
// when every alpha in the region is 255; both are declared here so that tests can hold one beside
// the other on the same pixels.

#include <cstdint>

#include "image.hpp"

namespace image::blur {

// A rectangle that lies inside the image it is used with.
struct Region {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Colours weighted by alpha (premultiplied while filtered), so transparent pixels lend no colour.
// sigma must already lie in 1..80.
void weighted(Image& image, Region region, float sigma);

// The three colours filtered as they are and alpha written as 255: what weighted gives on a region
// whose alpha is 255 throughout, without the weighting. sigma must already lie in 1..80.
void opaque(Image& image, Region region, float sigma);

}  // namespace image::blur
