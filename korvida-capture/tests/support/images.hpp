#pragma once
// Synthetic RGBA images for the image operations' tests and benchmarks.

#include <cstdint>

#include "image/image.hpp"

namespace image_fixture {

// Every byte uniformly random (alpha 255 when opaque); the same seed gives the same image.
image::Image random_image(std::uint32_t width, std::uint32_t height, unsigned seed, bool opaque);

}  // namespace image_fixture
