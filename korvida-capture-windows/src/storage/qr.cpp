#include "storage/qr.hpp"

#include "image_ops.hpp"
#include "native/text.hpp"
#include "qr/qr_reader.hpp"

namespace storage {

std::expected<std::string, std::string> qr(const image::Image& image) {
    const auto none = [] {
        return std::unexpected(std::string(native::tr("이미지에서 QR 코드를 찾지 못했습니다.", "No QR code found in the image.")));
    };
    if (!image::valid(image) || image.width == 0 || image.height == 0) return none();
    const std::vector<std::uint8_t> grey = image::greyscale(image);
    const auto code = ::qr::read(grey, image.width, image.height);
    if (!code) return none();
    if (!code->utf8)
        return std::unexpected(std::string(native::tr("QR 데이터가 텍스트 형식이 아닙니다.", "This QR code does not contain UTF-8 text.")));
    return std::string(code->bytes.begin(), code->bytes.end());
}

}  // namespace storage
