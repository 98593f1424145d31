/*
 * Reduces an image to grey samples, lets the QR reader decode them and returns the bytes as a
 * string, or one of two translated messages.
 */
#include "storage/qr.hpp"

#include "native/text.hpp"
#include "storage/texts.hpp"

#include "image/image_ops.hpp"
#include "qr/qr_reader.hpp"

namespace storage {

std::expected<std::string, std::string> qr(const image::Image& image) {
    const auto none = [] { return std::unexpected(std::string(native::tr(texts::no_qr_code))); };
    // An empty or inconsistent image gets the same answer as one without a code, and the reader is
    // not called.
    if (!image::valid(image) || image.width == 0 || image.height == 0) return none();
    const std::vector<std::uint8_t> grey = image::greyscale(image);
    const auto code = ::qr::read(grey, image.width, image.height);
    if (!code) return none();
    if (!code->utf8) return std::unexpected(std::string(native::tr(texts::qr_not_text)));
    return std::string(code->bytes.begin(), code->bytes.end());
}

}  // namespace storage
