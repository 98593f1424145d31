/*
 * Checks the sizes behind an image's buffer of four bytes a pixel, from a blank 3 x 2 image to
 * sides whose product leaves 32 bits.
 */
#include "image/image.hpp"

#include <gtest/gtest.h>

TEST(Image, BlankIsTransparentBlackOfTheRightSize) {
    const image::Image img = image::blank(3, 2);
    EXPECT_EQ(img.pixels.size(), 24u);
    EXPECT_TRUE(image::valid(img));
    for (auto byte : img.pixels) EXPECT_EQ(byte, 0);
}

TEST(Image, ValidRejectsAShortBuffer) {
    image::Image img = image::blank(2, 2);
    img.pixels.pop_back();
    EXPECT_FALSE(image::valid(img));
    EXPECT_EQ(image::offset(img, 1, 1), 12u);
}

TEST(Image, ByteSizeDoesNotWrapIn32Bits) {
    EXPECT_EQ(image::byte_size(70000, 70000), 19'600'000'000ull);
    // Four times the square of 2^32 - 1 is nearly 2^66.
    EXPECT_EQ(image::byte_size(UINT32_MAX, UINT32_MAX), UINT64_MAX) << "saturates instead of wrapping";
}
