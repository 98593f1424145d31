// Encoding and decoding through the platform's codecs, each checked by the other direction: what
// raster::write produces must come back through raster::read as the pixels that went in, within
// what the format keeps. The e2e script raster_formats.sh repeats the check with independent
// decoders.
#include "raster/read.hpp"
#include "raster/write.hpp"

#include "files.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using test_support::ScratchFolder;

// The check is an EXPECT because ASSERT cannot be used in a function that returns a value. The
// error text is evaluated only when the check fails, so error() is not called on a success.
std::vector<std::uint8_t> encode(const image::Image& image, raster::Format format) {
    auto memory = raster::MemoryStream::create();
    const auto written = raster::write(image, *memory.get(), format);
    EXPECT_TRUE(written.has_value()) << written.error();
    return memory->bytes();
}

// The format comes from the argument and never from the path, so a caller can give a file a
// misleading extension. An existing file at the path is written anew.
std::expected<image::Image, std::string> round_trip(const image::Image& image, raster::Format format,
                                                    const std::string& path) {
    test_support::write_bytes(path, encode(image, format));
    return raster::read(path);
}

// Packs the four channels of a pixel into one 32-bit key. Alpha is part of it, so two pixels of
// equal colour but different alpha count as two.
std::size_t distinct_colours(const image::Image& image) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        seen.insert(std::uint32_t{image.pixels[i]} | std::uint32_t{image.pixels[i + 1]} << 8 |
                    std::uint32_t{image.pixels[i + 2]} << 16 | std::uint32_t{image.pixels[i + 3]} << 24);
    }
    return seen.size();
}

// Works on its own copy, so the caller's image keeps its alpha. The fourth byte of each four is
// alpha, and 255 is opaque.
image::Image without_alpha(image::Image image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

// One row of the table below. A max_mean_error above 0 selects the lossy comparison; otherwise
// alpha_kept decides whether alpha is compared.
struct RoundTrip {
    const char* name;
    raster::Format format;
    image::Image input;
    // Compared against the decoded image: the input, or the input with alpha dropped.
    bool alpha_kept;
    // Not used for a row that sets max_mean_error.
    int tolerance;          // per channel, for the exact formats
    double max_mean_error;  // mean RGB error, for the lossy ones
};

TEST(RasterCodec, EveryFormatReadsBackWithinWhatItKeeps) {
    // See-through input serves the BMP case as well: if the colours were blended with a background
    // on the way, they would no longer match the input.
    const auto translucent = test_support::pattern(61, 37, false);
    const RoundTrip cases[] = {
        {"PNG keeps every channel, alpha included", raster::Format::png, translucent, true, 0, 0},
        {"TIFF keeps every channel, alpha included", raster::Format::tiff, translucent, true, 0, 0},
        {"BMP keeps colour exactly and does not composite", raster::Format::bmp, translucent, false, 0, 0},
        {"JPEG stays close on smooth content", raster::Format::jpeg, test_support::smooth(200, 150, true), false, 255,
         3.0},
        {"GIF with few colours is exact", raster::Format::gif, test_support::flat_colours(64, 48, 200), false, 0, 0},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The one file name has no extension and is reused for each format, so the reader must
        // recognise the format from the bytes.
        const auto back = round_trip(c.input, c.format, folder / "round-trip");
        ASSERT_TRUE(back.has_value()) << back.error();
        ASSERT_EQ(back->width, c.input.width);
        ASSERT_EQ(back->height, c.input.height);
        // For a format that drops alpha the expected image is the input made opaque, with its
        // stored colours unchanged.
        const image::Image want = c.alpha_kept ? c.input : without_alpha(c.input);
        if (c.max_mean_error > 0) {
            EXPECT_LT(test_support::mean_rgb_error(want, *back), c.max_mean_error);
            EXPECT_EQ(test_support::differing_pixels(without_alpha(*back), want, 255), 0u);
        } else if (c.alpha_kept) {
            EXPECT_EQ(test_support::differing_pixels(want, *back, c.tolerance), 0u);
        } else {
            // The decoded alpha is set to 255 as well, which leaves only the colour channels to
            // differ.
            EXPECT_EQ(test_support::differing_pixels(want, without_alpha(*back), c.tolerance), 0u);
        }
    }
}

// PNG files come from our own encoder; the platform's decoder must read every one of them back
// exactly, alpha included, whether the file stores alpha or (for opaque images) not.
TEST(RasterCodec, ThePlatformDecoderReadsOurPngFilesExactly) {
    // The sizes reach from a single pixel to long rows and many rows: 30,000 pixels at four bytes
    // make a row of 120,000 bytes in memory, and the tall case has 20,000 rows.
    const struct {
        const char* name;
        image::Image input;
    } cases[] = {
        {"one see-through pixel", test_support::pattern(1, 1, false)},
        {"a capture-sized opaque screen", test_support::smooth(1920, 1080, true)},
        {"flat screen colours", test_support::flat_colours(800, 600, 12)},
        {"every channel varying, alpha too", test_support::pattern(300, 200, false)},
        {"half transparent", test_support::smooth(640, 480, false)},
        {"very wide", test_support::pattern(30'000, 2, false)},
        {"very tall", test_support::pattern(2, 20'000, true)},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto back = round_trip(c.input, raster::Format::png, folder / "ours.png");
        ASSERT_TRUE(back.has_value()) << back.error();
        ASSERT_EQ(back->width, c.input.width);
        ASSERT_EQ(back->height, c.input.height);
        EXPECT_EQ(test_support::differing_pixels(c.input, *back), 0u);
    }
}

TEST(RasterCodec, GifWithManyColoursStaysWithinItsPalette) {
    ScratchFolder folder;
    const auto input = test_support::pattern(80, 60, true);
    // Makes sure the input has too many colours for a GIF palette; with 256 or fewer the test
    // would pass without any reduction taking place.
    ASSERT_GT(distinct_colours(input), 256u);
    const auto back = round_trip(input, raster::Format::gif, folder / "many.gif");
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_LE(distinct_colours(*back), 256u);
    // Reducing the colours costs accuracy, so the bound is far looser than the 3.0 used for JPEG.
    EXPECT_LT(test_support::mean_rgb_error(input, *back), 16.0);
}

// JPEG has no alpha; the stored colour of a see-through pixel is what gets encoded, neither
// black nor white nor a blend with a background.
TEST(RasterCodec, JpegEncodesTheStoredColourOfTransparentPixels) {
    ScratchFolder folder;
    image::Image input = image::blank(32, 32);
    for (std::size_t i = 0; i < input.pixels.size(); i += 4) {
        input.pixels[i] = 200;
        input.pixels[i + 1] = 30;
        input.pixels[i + 2] = 90;
        // i / 4 is the pixel's index: pixel 0 gets alpha 77, pixel 1 gets 0, and so on in turn.
        // The colour is the same everywhere, so black in place of a see-through pixel would be off
        // by about 107 a channel, (200 + 30 + 90) / 3.
        input.pixels[i + 3] = (i / 4) % 2 ? 0 : 77;
    }
    const auto back = round_trip(input, raster::Format::jpeg, folder / "transparent.jpg");
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_LT(test_support::mean_rgb_error(without_alpha(input), *back), 3.0);
    // Index 3 is the alpha of the first pixel, which went in as 77 and must come back opaque.
    EXPECT_EQ(back->pixels[3], 255);
}

// Captures are encoded on worker threads in the multithreaded apartment, edits on the main thread
// in the single-threaded one: both must give the same file.
TEST(RasterCodec, WorkerThreadInTheMultithreadedApartmentEncodesAndDecodesTheSame) {
    ScratchFolder folder;
    const auto input = test_support::pattern(23, 19, false);
    const auto on_main = encode(input, raster::Format::png);
    std::vector<std::uint8_t> on_worker;
    // Starts as a failure, so that the check after the join cannot pass on a result the worker
    // never set.
    std::expected<image::Image, std::string> back = std::unexpected(std::string("not run"));
    std::thread worker([&] {
        // COM is set up for each thread separately. The scope comes first in the worker so that it
        // outlasts the encoding and decoding below it.
        const native::ComScope com(COINIT_MULTITHREADED);
        on_worker = encode(input, raster::Format::png);
        test_support::write_bytes(folder / "worker.png", on_worker);
        back = raster::read(folder / "worker.png");
    });
    // on_worker and back are written by the worker without a lock; the join is what makes reading
    // them afterwards valid.
    worker.join();
    // Compares the files byte for byte, which is stricter than equal pixels and needs an encoder
    // whose output depends on the image alone.
    EXPECT_EQ(on_worker, on_main);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(test_support::differing_pixels(input, *back), 0u);
}

TEST(RasterCodec, WritingAnEmptyOrMalformedImageFailsWithAMessage) {
    const image::Image empty{};
    image::Image short_buffer = image::blank(4, 4);
    // A 4 by 4 image needs 64 bytes, 16 pixels of four. With 10 left, a writer that went by width
    // and height would read past the end of the buffer.
    short_buffer.pixels.resize(10);
    const image::Image* malformed[] = {&empty, &short_buffer};
    for (const image::Image* image : malformed) {
        auto memory = raster::MemoryStream::create();
        const auto written = raster::write(*image, *memory.get(), raster::Format::png);
        // An ASSERT, because error() may be called only on a result that holds no value.
        ASSERT_FALSE(written.has_value());
        EXPECT_FALSE(written.error().empty());
    }
}

// Each file is written in the format of its row under a name that contradicts it or says nothing,
// so a reader that chose its decoder by extension would fail.
TEST(RasterRead, FormatComesFromTheContentNotTheName) {
    ScratchFolder folder;
    const auto input = test_support::pattern(9, 7, false);
    const struct {
        const char* name;
        raster::Format format;
        const char* file;
    } cases[] = {
        {"PNG named .jpg", raster::Format::png, "shot.jpg"},
        {"TIFF named .png", raster::Format::tiff, "shot.png"},
        {"PNG with no extension", raster::Format::png, "shot"},
        {"PNG with an unknown extension", raster::Format::png, "shot.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto back = round_trip(input, c.format, folder / c.file);
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(test_support::differing_pixels(input, *back), 0u);
    }
}

TEST(RasterRead, UnreadableFilesGiveAMessage) {
    ScratchFolder folder;
    // The same text goes under a known and an unknown extension, so neither name may lead to a
    // success or to an empty message.
    test_support::write_bytes(folder / "text.png", {'h', 'e', 'l', 'l', 'o', '\n'});
    test_support::write_bytes(folder / "text.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    test_support::write_bytes(folder / "empty.bmp", {});
    // A folder does exist under its path, unlike the missing file, but it cannot be read as one.
    CreateDirectoryW(native::w(folder / "folder.png").c_str(), nullptr);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"text under an image extension", folder / "text.png"},
        {"text under an unknown extension", folder / "text.txt"},
        {"an empty file", folder / "empty.bmp"},
        {"a folder", folder / "folder.png"},
        {"a missing file", folder / "missing.png"},
    };
    for (const auto& c : cases) {
        const auto back = raster::read(c.path);
        ASSERT_FALSE(back.has_value()) << c.name;
        EXPECT_FALSE(back.error().empty()) << c.name;
    }
    // For a missing file the message is the system's own text for that code, not one about image
    // formats.
    EXPECT_EQ(raster::read(folder / "missing.png").error(), native::system_message(ERROR_FILE_NOT_FOUND));
}

// Shared by the two damage tests below. The extension only names the file they write; the format
// picks the encoder.
const struct {
    const char* name;
    raster::Format format;
    const char* extension;
} every_format[] = {
    {"PNG", raster::Format::png, "png"},   {"JPEG", raster::Format::jpeg, "jpg"}, {"GIF", raster::Format::gif, "gif"},
    {"TIFF", raster::Format::tiff, "tif"}, {"BMP", raster::Format::bmp, "bmp"},
};

// Truncated files and a scrambled header must give a message.
TEST(RasterRead, TruncatedAndCorruptFilesOfEveryFormatGiveAMessage) {
    ScratchFolder folder;
    const auto input = test_support::pattern(61, 37, false);
    for (const auto& f : every_format) {
        const auto bytes = encode(input, f.format);
        const std::string path = folder / (std::string("damaged.") + f.extension);
        // Cuts are taken from the real length, so they scale with the format: a file of 1000 bytes
        // is cut to 8, 250, 500 and 900. The scrambled variant keeps its full length and its first
        // four bytes.
        const struct {
            const char* name;
            std::vector<std::uint8_t> content;
        } damages[] =
            {
                {"cut to the signature", {bytes.begin(), bytes.begin() + 8}},
                {"cut to a quarter", {bytes.begin(), bytes.begin() + bytes.size() / 4}},
                {"cut in half", {bytes.begin(), bytes.begin() + bytes.size() / 2}},
                {"cut to nine tenths", {bytes.begin(), bytes.begin() + bytes.size() * 9 / 10}},
                {"header scrambled after the signature's first bytes",
                 [&] {
            auto broken = bytes;
            // XOR with a value other than zero changes every byte it touches, so bytes 4 to 11 are
            // sure to differ from the original. For PNG that includes the second half of its
            // eight-byte signature.
            for (std::size_t i = 4; i < 12; ++i) broken[i] ^= 0xA5;
            return broken;
                 }()},
        };
        for (const auto& damage : damages) {
            test_support::write_bytes(path, damage.content);
            const auto back = raster::read(path);
            // Stops at the first file that decodes after all, since the next line may ask for the
            // error only when there is one.
            ASSERT_FALSE(back.has_value()) << f.name << ", " << damage.name;
            EXPECT_FALSE(back.error().empty()) << f.name << ", " << damage.name;
        }
    }
}

// Damage anywhere, at every length: a message or a well-formed image, never a crash.
TEST(RasterRead, DamageAnywhereNeverBreaksTheReader) {
    ScratchFolder folder;
    const auto input = test_support::pattern(23, 19, false);
    for (const auto& f : every_format) {
        SCOPED_TRACE(f.name);
        const auto bytes = encode(input, f.format);
        const std::string path = folder / (std::string("fuzzed.") + f.extension);
        std::vector<std::vector<std::uint8_t>> variants;
        // About 25 cuts spread over the file, from the empty one up: 1000 bytes give a step of 41
        // and cuts at 0, 41 and so on to 984. The minimum step of 1 matters for a file shorter
        // than 24 bytes, where the division gives 0 and the loop would not end.
        for (std::size_t cut = 0; cut < bytes.size(); cut += std::max<std::size_t>(1, bytes.size() / 24)) {
            variants.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        }
        for (std::size_t at = 0; at < bytes.size(); at += std::max<std::size_t>(1, bytes.size() / 24)) {
            auto broken = bytes;
            // Inverts four bytes from each offset, fewer where the file ends sooner. 0xFF minus a
            // byte never equals that byte, so each one touched does change.
            for (std::size_t i = at; i < std::min(at + 4, broken.size()); ++i)
                broken[i] = static_cast<std::uint8_t>(0xFF - broken[i]);
            variants.push_back(std::move(broken));
        }
        for (const auto& variant : variants) {
            test_support::write_bytes(path, variant);
            const auto back = raster::read(path);
            // Both outcomes are allowed, because damage may fall where the decoder does not notice
            // it. An image that is returned must still be valid and at least one pixel wide.
            if (back) {
                EXPECT_TRUE(image::valid(*back));
                EXPECT_GT(back->width, 0u);
            } else {
                EXPECT_FALSE(back.error().empty());
            }
        }
    }
}

}  // namespace
