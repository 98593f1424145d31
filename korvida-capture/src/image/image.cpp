/*
 * Allocates zeroed images and checks buffer length against dimensions.
 */
#include "image/image.hpp"

namespace image {

Image blank(std::uint32_t width, std::uint32_t height) {
    // A saturated byte_size exceeds the vector's maximum, so construction throws.
    return Image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(byte_size(width, height)))};
}

bool valid(const Image& image) { return image.pixels.size() == byte_size(image.width, image.height); }

}  // namespace image
