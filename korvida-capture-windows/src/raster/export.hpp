#pragma once
// Writing an edited image to a file the user named.

#include "image/image.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace raster {

// Writes image to path in the format its extension selects (see format_for), replacing an
// existing file. The whole file is encoded in memory first and moved into place by one rename,
// so path ends up either fully replaced or untouched, and no temporary file stays behind.
// Fails with "Unsupported image format", the encoder's or the system's text. The calling thread
// must have initialised COM.
std::expected<void, std::string> export_image(const image::Image& image, std::string_view path);

}  // namespace raster
