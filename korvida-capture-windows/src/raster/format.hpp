#pragma once
// The five image formats the program writes, and how a file name selects one.

#include <expected>
#include <string>
#include <string_view>

namespace raster {

enum class Format { png, jpeg, gif, tiff, bmp };

// The format an export writes for this file name, from its extension with letter case ignored:
// png apng, jpg jpeg jfif, gif, tif tiff, bmp. The extension of another image format (webp, ico,
// …) fails with "Unsupported image format"; a name with no extension or an unknown one fails with
// a message naming the problem.
std::expected<Format, std::string> format_for(std::string_view path);

// The extension of the file name at the end of path, without the dot, as written; empty when the
// name has none. A name that only starts with a dot (".png") has none.
std::string_view extension(std::string_view path);

}  // namespace raster
