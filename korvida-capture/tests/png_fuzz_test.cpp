// A bounded random driver for the PNG encoder: images of random sizes (one pixel up to very wide
// or very tall), random content (flat areas, noise, gradients, repeated rows and columns, text-like
// strokes) and random alpha, each encoded on one to eight threads and decoded again by libpng
// (whose inflate is zlib's), which must give back every byte. Fixed seeds, so a failure names the image that shows it;
// run under the sanitizers.
#include "png/png_encode.hpp"
#include "png_oracle.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The generator's words are 32 bits; its result type is wider on some platforms.
struct Random {
    std::mt19937 engine;
    std::uint32_t operator()() { return static_cast<std::uint32_t>(engine()); }
};

struct Shape {
    std::uint32_t width, height;
};

Shape random_shape(Random& rng) {
    switch (rng() % 8) {
    case 0:
        return {1 + rng() % 4, 1 + rng() % 4};
    case 1:
        return {50'000 + rng() % 250'000, 1 + rng() % 2};  // very wide
    case 2:
        return {1 + rng() % 3, 1'000 + rng() % 20'000};  // very tall
    default:
        return {1 + rng() % 700, 1 + rng() % 400};
    }
}

enum class Alpha { opaque, random, on_off, one_exception };

void paint(image::Image& out, Random& rng) {
    const std::uint32_t w = out.width, h = out.height;
    const auto put = [&out](std::uint32_t x, std::uint32_t y, std::uint32_t rgb) {
        const std::size_t at = image::offset(out, x, y);
        out.pixels[at] = static_cast<std::uint8_t>(rgb);
        out.pixels[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
        out.pixels[at + 2] = static_cast<std::uint8_t>(rgb >> 16);
    };
    const std::uint32_t base = rng();
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) put(x, y, base);
    }
    // Rectangles of one colour, noise, gradients or strokes, partly overlapping.
    const std::uint32_t patches = rng() % 12;
    for (std::uint32_t k = 0; k < patches; ++k) {
        const std::uint32_t left = rng() % w, top = rng() % h;
        const std::uint32_t right = std::min(w, left + 1 + rng() % std::max(1u, w / 2));
        const std::uint32_t bottom = std::min(h, top + 1 + rng() % std::max(1u, h / 2));
        const std::uint32_t kind = rng() % 4, colour = rng();
        for (std::uint32_t y = top; y < bottom; ++y) {
            for (std::uint32_t x = left; x < right; ++x) {
                switch (kind) {
                case 0:
                    put(x, y, colour);
                    break;
                case 1:
                    put(x, y, static_cast<std::uint32_t>(rng()));
                    break;
                case 2:
                    put(x, y, colour + x * 0x010203u + y * 0x030201u);
                    break;
                default:
                    put(x, y, (x * 7 + y * 3) % 11 < 3 ? 0x141414u : 0xFAFAFAu);
                    break;
                }
            }
        }
    }
}

void set_alpha(image::Image& out, Alpha alpha, Random& rng) {
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) {
        switch (alpha) {
        case Alpha::opaque:
        case Alpha::one_exception:
            out.pixels[i] = 255;
            break;
        case Alpha::random:
            out.pixels[i] = static_cast<std::uint8_t>(rng());
            break;
        case Alpha::on_off:
            out.pixels[i] = rng() % 2 ? 255 : 0;
            break;
        }
    }
    if (alpha == Alpha::one_exception) out.pixels[3 + 4 * (rng() % (out.pixels.size() / 4))] = 254;
}

TEST(PngFuzz, EveryRandomImageComesBackExactly) {
    Random rng{std::mt19937(20250307)};
    std::uint64_t pixels = 0;
    // Bounded by total pixels, so that the run stays within seconds under the sanitizers.
    for (int round = 0; pixels < 12'000'000; ++round) {
        const Shape shape = random_shape(rng);
        image::Image input = image::blank(shape.width, shape.height);
        paint(input, rng);
        const auto alpha = static_cast<Alpha>(rng() % 4);
        set_alpha(input, alpha, rng);
        pixels += std::uint64_t{shape.width} * shape.height;

        const unsigned threads = 1 + rng() % 8;
        const std::string name = "round " + std::to_string(round) + ": " + std::to_string(shape.width) + " x " +
                                 std::to_string(shape.height) + ", alpha kind " + std::to_string(int(alpha)) + ", " +
                                 std::to_string(threads) + " threads";
        const auto file = png::encode(input, threads);
        ASSERT_TRUE(file.has_value()) << name << ": " << file.error();
        const auto decoded = png_oracle::decode(*file);
        ASSERT_TRUE(decoded.has_value()) << name << ": " << decoded.error();
        bool see_through = false;
        for (std::size_t i = 3; i < input.pixels.size(); i += 4) see_through |= input.pixels[i] != 255;
        ASSERT_EQ(decoded->has_alpha, see_through) << name;
        ASSERT_TRUE(decoded->image.pixels == input.pixels) << name;
    }
}

}  // namespace
