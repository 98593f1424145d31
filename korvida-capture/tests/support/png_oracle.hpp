#pragma once
// libpng as the independent reference for our PNG files: a decoder for the tests, and its own
// encoder with default settings for the benchmarks to compare against. Test and benchmark
// code only; the program never links libpng.

#include "image/image.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace png_oracle {

struct Decoded {
    image::Image image;      // 8-bit RGBA, alpha 255 where the file has none
    bool has_alpha = false;  // the file itself stores an alpha channel
};

// Decodes a whole PNG file (checksums included) to RGBA, or gives libpng's complaint.
std::expected<Decoded, std::string> decode(std::span<const std::uint8_t> file);

// The file libpng writes for image with its defaults (RGBA, every filter tried per row) at a zlib
// level: 6 is libpng's default, 1 zlib's fastest.
std::vector<std::uint8_t> encode_default(const image::Image& image, int level = 6);

}  // namespace png_oracle
