#pragma once
// Reading an image file for the editor.

#include "image/image.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace raster {

// Decodes the first frame of the file at path to 8-bit RGBA. The format comes from the content;
// the extension is consulted only when no decoder recognises the content, so a PNG named .jpg
// opens. A missing, damaged, truncated or unknown file fails with the system's or the codec's
// text; a file declaring an image too large for memory fails the same way. The calling thread
// must have initialised COM (either model).
std::expected<image::Image, std::string> read(std::string_view path);

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The first frame's size from the file's header alone: a PNG's from its first bytes, any other
// format's from the imaging component (which, under Wine, decodes the image to answer). Fails as
// read does.
std::expected<Size, std::string> size_of(std::string_view path);

}  // namespace raster
