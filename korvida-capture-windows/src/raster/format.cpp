/*
 * Maps a file name's extension to the image format to write. The extension is cut from the last
 * path component, lowered and looked up first among the writable formats, then among other known
 * image extensions, which only decides the wording of the failure. No file is opened, so the name
 * alone settles the answer.
 */
#include "raster/format.hpp"

#include "files/paths.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace raster {

namespace {

// The extension must be in lower case, because it is compared with a key that has already been
// lowered.
struct Selector {
    std::string_view extension;
    Format format;
};

constexpr std::array<Selector, 9> selectors{{
    {"png", Format::png},
    {"apng", Format::png},
    {"jpg", Format::jpeg},
    {"jpeg", Format::jpeg},
    {"jfif", Format::jpeg},
    {"gif", Format::gif},
    {"tif", Format::tiff},
    {"tiff", Format::tiff},
    {"bmp", Format::bmp},
}};

// Extensions of image formats that image codecs commonly know but the program does not write.
// They get the plainer "Unsupported image format" rather than the unknown-extension message.
constexpr std::array<std::string_view, 24> other_image_extensions{
    "avif", "cur", "dds", "dib", "exr", "ff",  "hdp", "hdr", "heic", "heif", "ico", "jpe",
    "jxl",  "jxr", "pam", "pbm", "pgm", "pnm", "ppm", "qoi", "rle",  "tga",  "wdp", "webp",
};

std::string lower(std::string_view text) {
    std::string out(text);
    // Taking the character as unsigned matters: std::tolower is undefined for the negative values
    // that non-ASCII bytes have in a signed char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string_view extension(std::string_view path) {
    const std::string_view name = files::file_name(path);
    const std::size_t dot = name.rfind('.');
    // The last dot counts, so "a.tar.png" gives "png". A trailing dot, as in "photo.", gives an
    // empty extension, which format_for treats as none.
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::expected<Format, std::string> format_for(std::string_view path) {
    const std::string_view written = extension(path);
    if (written.empty())
        return std::unexpected(std::string("The file name has no extension to choose an image format"));
    const std::string key = lower(written);
    for (const auto& selector : selectors) {
        if (selector.extension == key) return selector.format;
    }
    if (std::find(other_image_extensions.begin(), other_image_extensions.end(), key) != other_image_extensions.end()) {
        return std::unexpected(std::string("Unsupported image format"));
    }
    // Quotes the extension as the user typed it, not the lowered key.
    return std::unexpected("No image format has the extension \"." + std::string(written) + "\"");
}

}  // namespace raster
