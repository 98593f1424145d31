// libFuzzer entry for the image operations: a small image and a chain of crops, rotations,
// resizes (nearest and triangle, to any size up to 64 x 64), blurs of the whole image and of a
// region with any sigma, and the grey and RGB conversions; every result must hold exactly its
// declared size. Build it with clang through the KORVIDA_FUZZ option (see CMakeLists.txt here);
// scripts/test runs it briefly on corpus/image_ops.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/image_ops.hpp"

namespace {

float number(const std::uint8_t*& data, const std::uint8_t* end) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | (data < end ? *data++ : 0);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void check(const image::Image& image) {
    if (!image::valid(image)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* end = data + size;
    const auto byte = [&] { return data < end ? *data++ : std::uint8_t{0}; };
    image::Image img = image::blank(1 + byte() % 40, 1 + byte() % 40);
    for (std::uint8_t& b : img.pixels) b = byte();
    for (int step = 0; step < 12 && data < end; ++step) {
        const std::uint32_t w = byte() % 65, h = byte() % 65;
        switch (byte() % 8) {
        case 0:
            img = image::crop(img, byte() % 50, byte() % 50, w, h);
            break;
        case 1:
            img = image::rotate_cw(img);
            break;
        case 2:
            img = image::resize_nearest(img, w, h);
            break;
        case 3:
            img = image::resize_triangle(img, w, h);
            break;
        case 4:
            img = image::gaussian_blur(img, number(data, end));
            break;
        case 5:
            image::gaussian_blur_region(img, byte() % 50, byte() % 50, w, h, number(data, end));
            break;
        case 6:
            if (image::greyscale(img).size() != std::size_t{img.width} * img.height) __builtin_trap();
            if (!img.pixels.empty()) {
                const auto grey = image::greyscale(img);
                if (image::resize_triangle_grey(grey, img.width, img.height, w, h).size() != std::size_t{w} * h)
                    __builtin_trap();
            }
            break;
        default:
            if (image::to_rgb(img).size() != std::size_t{img.width} * img.height * 3) __builtin_trap();
            break;
        }
        check(img);
    }
    return 0;
}
