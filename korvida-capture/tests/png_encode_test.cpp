// Our PNG files decoded by two independent decoders, libpng and Pillow (test-only oracles): every
// pixel and alpha value comes back exactly, opaque images as RGB files and all others with alpha.
// A sink that refuses a piece stops the encoder, and images PNG cannot hold are refused.
#include "png/png_encode.hpp"
#include "png_oracle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

image::Image painted(std::uint32_t width, std::uint32_t height,
                     const std::function<Pixel(std::uint32_t, std::uint32_t)>& paint) {
    image::Image out = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Pixel p = paint(x, y);
            std::copy(p.begin(), p.end(), out.pixels.begin() + static_cast<std::ptrdiff_t>(image::offset(out, x, y)));
        }
    }
    return out;
}

std::uint8_t byte(std::uint32_t v) { return static_cast<std::uint8_t>(v); }

// A fixed pseudo-random byte for a pixel and channel.
std::uint8_t scramble(std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. The
    // constant added to y matters: without it, pixel 0,0 in channel 0 would give 0, and the steps
    // below would leave it 0.
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ channel * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    // The top byte is taken because multiplication carries changes upwards, so the high bits
    // depend on the most input bits.
    return byte(h >> 24);
}

// Dark strokes of 6 x 12 glyph cells on white, in lines with gaps between words.
Pixel text_like(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t line = y / 20, cell = x / 8;
    // A cell whose scrambled value divides by 7 stays blank, which makes the gaps between words.
    const bool in_cell = y % 20 < 12 && x % 8 < 6 && scramble(cell, line, 9) % 7 != 0;
    const std::uint32_t glyph = scramble(cell % 26, 0, 3);
    // The glyph's one byte is a pattern of eight bits repeated over the cell. Row 5, column 1
    // gives (5 * 6 + 1) % 8 = 7, so the top bit decides.
    const bool ink = in_cell && ((glyph >> ((y % 20 * 6 + x % 8) % 8)) & 1);
    return ink ? Pixel{20, 20, 20, 255} : Pixel{250, 250, 250, 255};
}

struct Case {
    const char* name;
    image::Image image;
    bool has_alpha;  // what the file must store
};

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back({"one opaque pixel", painted(1, 1, [](auto, auto) { return Pixel{10, 20, 30, 255}; }), false});
    out.push_back({"one see-through pixel keeps its colour",
                   painted(
                       1, 1,
                       [](auto, auto) {
        return Pixel{200, 100, 50, 0};
                       }),
                   true});
    out.push_back({"one flat colour", painted(640, 480, [](auto, auto) { return Pixel{40, 44, 52, 255}; }), false});
    out.push_back({"gradients both ways",
                   painted(
                       300, 200,
                       [](auto x, auto y) {
        return Pixel{byte(x), byte(y), byte(x + y), 255};
                       }),
                   false});
    out.push_back({"noise in every channel",
                   painted(
                       257, 129,
                       [](auto x, auto y) {
        return Pixel{scramble(x, y, 0), scramble(x, y, 1), scramble(x, y, 2), scramble(x, y, 3)};
                       }),
                   true});
    out.push_back({"text-like lines on white", painted(800, 600, text_like), false});
    out.push_back({"an opaque screen with one translucent pixel",
                   painted(
                       400, 300,
                       [](auto x, auto y) {
        Pixel p = text_like(x, y);
        if (x == 399 && y == 299) p[3] = 254;
        return p;
                       }),
                   true});
    out.push_back({"transparent pixels keep their stored colours",
                   painted(
                       64, 64,
                       [](auto x, auto y) {
        return Pixel{scramble(x, y, 0), byte(x * 4), byte(y * 4), byte(x % 2 ? 0 : y)};
                       }),
                   true});
    out.push_back({"very wide",
                   painted(
                       70'000, 3,
                       [](auto x, auto y) {
        return Pixel{byte(x), byte(x >> 8), scramble(x, y, 0), 255};
                       }),
                   false});
    out.push_back({"very tall",
                   painted(
                       1, 20'000,
                       [](auto, auto y) {
        return Pixel{byte(y), byte(y >> 8), 7, byte(y >> 3)};
                       }),
                   true});
    // Rows equal to the one above are not checked for alpha again: only the first is.
    out.push_back({"one translucent row repeated",
                   painted(
                       600, 700,
                       [](auto x, auto) {
        return Pixel{scramble(x, 0, 0), 9, 99, byte(x % 3 == 0 ? 128 : 255)};
                       }),
                   true});
    // Threads done with the flat bands take rows from the noisy ones.
    out.push_back({"flat above, noise below",
                   painted(
                       600, 1200,
                       [](auto x, auto y) {
        return y < 600 ? Pixel{30, 60, 90, 255} : Pixel{scramble(x, y, 0), scramble(x, y, 1), 7, 255};
                       }),
                   false});
    out.push_back({"one noisy row repeated",
                   painted(
                       1000, 500,
                       [](auto x, auto) {
        return Pixel{scramble(x, 0, 0), scramble(x, 0, 1), scramble(x, 0, 2), 255};
                       }),
                   false});
    return out;
}

std::vector<std::uint8_t> encoded(const image::Image& image, unsigned threads) {
    auto file = png::encode(image, threads);
    EXPECT_TRUE(file.has_value()) << file.error();
    return file ? *file : std::vector<std::uint8_t>{};
}

// One thread writes one zlib stream; four cut the taller images into bands compressed apart
// (the translucent pixel is then found by the last band, after the others dropped alpha).
constexpr unsigned thread_counts[] = {1, 4};

// The IEND chunk every file ends with: no data, and its CRC.
constexpr std::array<std::uint8_t, 12> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

TEST(PngEncode, LibpngDecodesEveryPixelAndAlphaExactly) {
    for (const unsigned threads : thread_counts) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            const auto file = encoded(c.image, threads);
            // Nothing after IEND: the file in memory is made room for before it is written.
            ASSERT_GE(file.size(), iend.size());
            EXPECT_TRUE(std::equal(iend.begin(), iend.end(), file.end() - std::ssize(iend)));
            if (threads == 1) {
                // Threads share rows as they go, so only one thread's files repeat byte for byte.
                std::vector<std::uint8_t> streamed;
                const auto to_sink = png::encode(
                    c.image,
                    [&streamed](std::span<const std::uint8_t> bytes) {
                    streamed.insert(streamed.end(), bytes.begin(), bytes.end());
                    return true;
                    },
                    threads);
                ASSERT_TRUE(to_sink.has_value()) << to_sink.error();
                EXPECT_EQ(file, streamed) << "the file in memory differs from what a sink receives";
            }
            const auto decoded = png_oracle::decode(file);
            ASSERT_TRUE(decoded.has_value()) << decoded.error();
            EXPECT_EQ(decoded->has_alpha, c.has_alpha);
            EXPECT_EQ(decoded->image.width, c.image.width);
            EXPECT_EQ(decoded->image.height, c.image.height);
            EXPECT_TRUE(decoded->image.pixels == c.image.pixels) << "pixels differ";
        }
    }
}

struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        path = std::filesystem::temp_directory_path() / ("korvida-png-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    // Cleanup in the destructor also runs when a test returns early.
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Binary mode prevents newline translation, and leaving the function closes the file, so it is
    // complete before another process reads it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(PngEncode, PillowDecodesEveryPixelAndAlphaExactly) {
    ScratchFolder folder;
    const auto all = cases();
    for (std::size_t i = 0; i < 2 * all.size(); ++i) {
        const Case& c = all[i % all.size()];
        const auto stem = folder.path / ("case-" + std::to_string(i));
        write_file(stem.string() + ".png", encoded(c.image, thread_counts[i / all.size()]));
        write_file(stem.string() + ".rgba", c.image.pixels);
        const std::string mode = c.has_alpha ? "RGBA" : "RGB";
        write_file(stem.string() + ".mode", std::span(reinterpret_cast<const std::uint8_t*>(mode.data()), mode.size()));
    }
    const std::string command =
        "/usr/bin/python3 " KORVIDA_TEST_DIR "/png_pillow_check.py '" + folder.path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "Pillow's findings are printed above";
}

// The sink is called for the signature, the header's head, data and checksum, and every later
// chunk whole; refusing any of them ends the encoding at once with the encoder's message.
TEST(PngEncode, ARefusingSinkStopsTheEncoder) {
    const image::Image image = painted(1200, 900, [](auto x, auto y) {
        return Pixel{scramble(x, y, 0), byte(x), byte(y), 255};
    });
    // One thread, so that every encode makes the same chunks: threads share rows as they go.
    std::size_t calls = 0;
    ASSERT_TRUE(png::encode(
                    image, [&calls](auto) { return ++calls > 0; }, 1)
                    .has_value());
    ASSERT_GT(calls, 10u) << "several IDAT chunks";
    for (const std::size_t refused : {std::size_t{1}, std::size_t{3}, calls / 2, calls - 1, calls}) {
        std::size_t made = 0;
        const auto result = png::encode(
            image, [&made, refused](auto) { return ++made < refused; }, 1);
        ASSERT_FALSE(result.has_value()) << "refused call " << refused;
        EXPECT_EQ(result.error(), "The PNG writer stopped.");
        EXPECT_EQ(made, refused) << "no call after the refusal";
    }
}

TEST(PngEncode, ImagesWithoutPixelsOrWithAWrongBufferAreRefused) {
    image::Image short_buffer = image::blank(4, 4);
    // The buffer drops from 64 bytes to 63 while width and height still say 4 x 4.
    short_buffer.pixels.pop_back();
    const struct {
        const char* name;
        image::Image image;
        const char* message;
    } refused[] = {
        {"empty", image::Image{}, "The image has no pixels."},
        {"no rows", image::Image{5, 0, {}}, "The image has no pixels."},
        {"a buffer one byte short", short_buffer, "The image's pixels do not match its size."},
    };
    for (const auto& c : refused) {
        const auto result = png::encode(c.image);
        // This must be fatal, because reading error() from a result that holds a value is
        // undefined.
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error(), c.message) << c.name;
    }
}

}  // namespace
