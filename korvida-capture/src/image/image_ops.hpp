#pragma once
// Pixel operations on the shared RGBA image: cropping, turning, resampling, blurring and the
// channel conversions that encoders and text recognition need. Every operation returns a new
// image and leaves its input alone; inputs must be valid (image::valid).

#include <cstdint>
#include <span>
#include <vector>

#include "image/image.hpp"

namespace image {

// The rectangle (x, y, width, height) clamped to the image; a rectangle that lies wholly outside
// gives an image with zero width or height.
Image crop(const Image& source, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

// Turned 90 degrees clockwise: the new width is the old height. Pixel (x, y) moves to
// (old height - 1 - y, x).
Image rotate_cw(const Image& source);

// Turned 90 degrees counter-clockwise: pixel (x, y) moves to (y, old width - 1 - x).
Image rotate_ccw(const Image& source);

// Mirrored left to right (pixel (x, y) moves to (width - 1 - x, y)) or top to bottom (to
// (x, height - 1 - y)).
Image flip_horizontal(const Image& source);
Image flip_vertical(const Image& source);

// Each target pixel takes the source pixel under its centre. A zero target size gives an empty
// image; an empty source gives a transparent target.
Image resize_nearest(const Image& source, std::uint32_t width, std::uint32_t height);

// Linear (triangle) resampling. When shrinking, the filter widens by the reduction factor so that
// every source pixel contributes (no aliasing); when enlarging it interpolates between the two
// nearest pixels. Colours are weighted by alpha, so transparent pixels lend no colour. Sizes as
// for resize_nearest.
Image resize_triangle(const Image& source, std::uint32_t width, std::uint32_t height);

// The same triangle filter on a one-byte-per-pixel greyscale buffer of width x height bytes
// (the text-recognition downscale).
std::vector<std::uint8_t> resize_triangle_grey(std::span<const std::uint8_t> grey, std::uint32_t width,
                                               std::uint32_t height, std::uint32_t new_width, std::uint32_t new_height);

// Gaussian blur with standard deviation sigma (clamped to 1..80) of the patch as it stands: only
// the patch's own pixels are sampled, the kernel being renormalised over them near the edges, so
// nothing outside bleeds in and a uniform patch stays uniform. The cost per pixel does not depend
// on sigma. Colours are weighted by alpha.
Image gaussian_blur(const Image& patch, float sigma);

// The same blur applied in place to the rectangle (x, y, width, height), clamped to the image: only
// the rectangle's pixels are sampled and written, exactly as gaussian_blur would give them for
// that crop. A rectangle opaque throughout costs a quarter less.
void gaussian_blur_region(Image& image, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                          float sigma);

// One byte of luma per pixel, ITU-R BT.601 weights (0.299 R + 0.587 G + 0.114 B, rounded);
// alpha is ignored.
std::vector<std::uint8_t> greyscale(const Image& source);

// Three bytes R, G, B per pixel: the alpha channel is dropped, not composited.
std::vector<std::uint8_t> to_rgb(const Image& source);

}  // namespace image
