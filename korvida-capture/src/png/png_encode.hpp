#pragma once
// PNG files from RGBA images: 8-bit truecolour, non-interlaced, every row filtered with the
// filter that suits it, one zlib stream split into IDAT chunks. Alpha is kept; an image whose
// every pixel is opaque (every capture) is written without the alpha channel (colour type 2),
// which decoders give back as the same pixels with alpha 255, in three quarters of the bytes.

#include "image/image.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace png {

// Receives the file piece by piece, in order; returning false stops the encoder.
using Sink = std::function<bool(std::span<const std::uint8_t>)>;

// Writes image as a PNG file into sink. Fails with a message for an image with no pixels, a
// buffer that does not match its size or a side longer than PNG allows (2^31 - 1), and when the
// sink refused a piece ("The PNG writer stopped."; the sink knows why). Bands of rows are
// compressed on up to `threads` threads (0: one per processor, at most 8), the calling one
// included; the sink is only ever called from the calling thread, once every band is done.
std::expected<void, std::string> encode(const image::Image& image, const Sink& sink, unsigned threads = 0);

// The whole file in memory.
std::expected<std::vector<std::uint8_t>, std::string> encode(const image::Image& image, unsigned threads = 0);

}  // namespace png
