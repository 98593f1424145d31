/*
 * Fills test images with repeatable random bytes.
 */
#include "images.hpp"

#include <random>

namespace image_fixture {

image::Image random_image(std::uint32_t width, std::uint32_t height, unsigned seed, bool opaque) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    image::Image img = image::blank(width, height);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        // Opaque alpha bytes draw no random number, so one seed gives different colours with and
        // without `opaque`.
        img.pixels[i] = static_cast<std::uint8_t>(opaque && i % 4 == 3 ? 255 : byte(rng));
    }
    return img;
}

}  // namespace image_fixture
