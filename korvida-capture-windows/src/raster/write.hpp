#pragma once
// Encoding an RGBA image into file bytes: the one place where an image becomes a file.

#include "raster/format.hpp"
#include "raster/stream.hpp"

#include "image/image.hpp"

#include <expected>
#include <string>

namespace raster {

// Encodes image into out: PNG keeps RGBA as it is (our own encoder, png::encode; an opaque image
// becomes an RGB file that decodes to the same pixels); JPEG drops alpha without compositing (a
// transparent pixel keeps its stored colour) at quality 75; GIF is one frame with a palette made
// from the image, dithered; TIFF and BMP keep alpha where the platform's encoder does. Fails
// with the writer's own error text when the writer failed, else the encoder's. Does not flush
// out. The calling thread must have initialised COM (either model) for every format but PNG.
std::expected<void, std::string> write(const image::Image& image, Stream& out, Format format);

}  // namespace raster
