/*
 * Reads and writes PNG files in memory through libpng: decoding uses its simplified API, encoding
 * its row-by-row writer. Failure comes back as a value, a message from the decoder and an empty
 * vector from the encoder.
 */
#include "png_oracle.hpp"

#include <png.h>

#include <csetjmp>

namespace png_oracle {

std::expected<Decoded, std::string> decode(std::span<const std::uint8_t> file) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&reader, file.data(), file.size()))
        return std::unexpected(std::string(reader.message));
    Decoded out;
    // Read before format is overwritten below, since afterwards it describes the requested output
    // and not the file.
    out.has_alpha = (reader.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    reader.format = PNG_FORMAT_RGBA;
    out.image = image::blank(reader.width, reader.height);
    // A stride of 0 means packed rows, width * 4 bytes each, the layout encode_default reads too.
    if (!png_image_finish_read(&reader, nullptr, out.image.pixels.data(), 0, nullptr)) {
        const std::string message = reader.message;
        png_image_free(&reader);
        return std::unexpected(message);
    }
    return out;
}

namespace {

void append(png_structp writer, png_bytep data, png_size_t size) {
    // The io pointer is the vector given to png_set_write_fn, so it must outlive the writer.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(writer));
    out->insert(out->end(), data, data + size);
}

void no_flush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> encode_default(const image::Image& image, int level) {
    std::vector<std::uint8_t> out;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    // libpng reports a fatal error by jumping back here.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return {};
    }
    png_set_write_fn(writer, &out, append, no_flush);
    png_set_compression_level(writer, level);
    png_set_IHDR(writer, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    // Widened to size_t so that neither the stride nor y * stride wraps at 32 bits.
    const std::size_t stride = std::size_t{image.width} * 4;
    for (std::uint32_t y = 0; y < image.height; ++y) png_write_row(writer, &image.pixels[y * stride]);
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return out;
}

}  // namespace png_oracle
