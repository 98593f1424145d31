#pragma once
// Reading an image file for the editor.

#include "image/image.hpp"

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

}  // namespace raster
