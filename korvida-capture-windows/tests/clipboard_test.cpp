/*
 * Puts images and text on the real clipboard with storage::copy and storage::copy_text, then reads
 * them back by a separate route and compares. An image is checked twice, as a CF_DIBV5 block
 * unpacked by decode_dib_v5 and as a "PNG" stream that goes through a temporary file to
 * raster::read, and both must give the same RGBA bytes as the source. The failure tests first
 * place a known text, so that they can show a refused copy left it in place. Because the clipboard
 * is one object shared by the whole session, each test sets up its own contents and relies on
 * nothing from an earlier one.
 */
#include "storage/clipboard.hpp"

#include "clipboard.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "raster/read.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using test_support::clipboard_text;

// Compared whole with the error of both storage::copy and storage::copy_text, so image and text
// must fail with the same wording.
const std::string held_elsewhere = "The native clipboard is not accessible due to being held by another party.";

// Decodes a 32-bit CF_DIBV5 with bit-field masks, either row order, into RGBA.
std::optional<image::Image> decode_dib_v5(const std::vector<std::uint8_t>& bytes) {
    // The header is copied out with memcpy because a byte vector promises no alignment for the
    // struct; the size test before it keeps that copy inside the buffer.
    BITMAPV5HEADER header{};
    if (bytes.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    // The loop below relies on exactly this layout: with these masks, a little-endian pixel lies
    // in memory as blue, green, red, alpha. Other layouts are refused, not converted.
    if (header.bV5Size < sizeof header || header.bV5BitCount != 32 || header.bV5Compression != BI_BITFIELDS ||
        header.bV5RedMask != 0x00FF0000 || header.bV5GreenMask != 0x0000FF00 || header.bV5BlueMask != 0x000000FF ||
        header.bV5AlphaMask != 0xFF000000 || header.bV5Width <= 0 || header.bV5Height == 0)
        return std::nullopt;
    const auto width = static_cast<std::uint32_t>(header.bV5Width);
    // A negative height marks rows stored top first, a positive one bottom first. The sign is
    // dropped here for the size and kept in bottom_up for the row order.
    const auto height = static_cast<std::uint32_t>(header.bV5Height < 0 ? -header.bV5Height : header.bV5Height);
    const bool bottom_up = header.bV5Height > 0;
    // Pixels start straight after the header, and 32-bit rows need no padding, so width * height *
    // 4 bytes must follow. A longer buffer is accepted, since a global memory block may be larger
    // than was asked for.
    if (bytes.size() < header.bV5Size + image::byte_size(width, height)) return std::nullopt;

    image::Image result = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // In a bottom-up image of height 3, y = 0 reads stored row 2 and y = 2 reads stored row 0.
        const std::uint8_t* row =
            bytes.data() + header.bV5Size + std::size_t(bottom_up ? height - 1 - y : y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = result.pixels.data() + image::offset(result, x, y);
            p[0] = row[x * 4 + 2];
            p[1] = row[x * 4 + 1];
            p[2] = row[x * 4];
            p[3] = row[x * 4 + 3];
        }
    }
    return result;
}

std::optional<image::Image> clipboard_dib() {
    const test_support::ClipboardReader reader;
    if (!reader.open()) return std::nullopt;
    const auto bytes = reader.bytes(CF_DIBV5);
    return bytes ? decode_dib_v5(*bytes) : std::nullopt;
}

// The "PNG" stream decoded through a file by the program's own reader (the X-side check in
// e2e/clipboard_x11.sh reads it with ImageMagick instead).
std::optional<image::Image> clipboard_png() {
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        const test_support::ClipboardReader reader;
        if (!reader.open()) return std::nullopt;
        // Registering a name that is already registered returns the same format number, so this
        // finds the stream whichever side registered "PNG" first.
        bytes = reader.bytes(RegisterClipboardFormatW(L"PNG"));
    }
    if (!bytes) return std::nullopt;
    wchar_t folder[MAX_PATH] = {}, path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // With 0 as its number, GetTempFileNameW picks a free name and creates the empty file itself,
    // so the CreateFileW below opens a file that already exists.
    if (!GetTempFileNameW(folder, L"kvc", 0, path)) return std::nullopt;
    std::optional<image::Image> decoded;
    {
        // Share mode 0 keeps others from opening the file while this handle is open, so the block
        // has to end before raster::read gets the path.
        const native::Handle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        if (!file.valid() || !WriteFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr))
            return std::nullopt;
    }
    if (auto read = raster::read(native::utf8(path))) decoded = std::move(*read);
    DeleteFileW(path);
    return decoded;
}

bool available(UINT format) {
    const test_support::ClipboardReader reader;
    return reader.open() && IsClipboardFormatAvailable(format);
}

struct ImageCase {
    const char* name;
    image::Image image;
};

// Red follows the column, green the row, and alpha falls by 9 per pixel, so swapped channels or
// flipped rows change the bytes. In the 5 by 3 case the last pixel has alpha 255 - 14 * 9 = 129.
// With transparent set, alpha is 0 but the colours stay, which shows up a copy that multiplies
// colours by alpha.
image::Image gradient(std::uint32_t width, std::uint32_t height, bool transparent) {
    image::Image result = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = result.pixels.data() + image::offset(result, x, y);
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 60);
            p[2] = static_cast<std::uint8_t>(255 - x * 10 - y);
            p[3] = transparent ? 0 : static_cast<std::uint8_t>(255 - (x + y * width) * 9);
        }
    return result;
}

TEST(Clipboard, ImageComesBackWithItsAlpha) {
    const ImageCase cases[] = {
        {"opaque red pixel", {1, 1, {255, 0, 0, 255}}},
        {"varying alpha, rows in order", gradient(5, 3, false)},
        {"fully transparent, colours kept", gradient(4, 4, true)},
        {"one column", gradient(1, 7, false)},
    };
    for (const auto& c : cases) {
        const auto copied = storage::copy(c.image);
        ASSERT_TRUE(copied) << c.name << ": " << copied.error();
        const auto dib = clipboard_dib();
        // decode_dib_v5 also gives nothing for an unexpected header, so this checks the bit count
        // and masks as well as the presence of the format.
        ASSERT_TRUE(dib) << c.name << ": CF_DIBV5 present and 32-bit with channel masks";
        EXPECT_EQ(dib->width, c.image.width) << c.name;
        EXPECT_EQ(dib->height, c.image.height) << c.name;
        EXPECT_EQ(dib->pixels, c.image.pixels) << c.name;
        const auto png = clipboard_png();
        ASSERT_TRUE(png) << c.name << ": a readable \"PNG\" stream";
        EXPECT_EQ(png->width, c.image.width) << c.name;
        EXPECT_EQ(png->height, c.image.height) << c.name;
        EXPECT_EQ(png->pixels, c.image.pixels) << c.name;
    }
}

struct TextCase {
    const char* name;
    std::string text;
    std::wstring expected;
};

// The last case needs two UTF-16 units: its four UTF-8 bytes encode U+1F4F7, and taking off
// 0x10000 leaves 0xF4F7, which splits into 0xD83D and 0xDCF7.
TEST(Clipboard, TextComesBackAsUnicodeText) {
    const TextCase cases[] = {
        {"empty", "", L""},
        {"ascii", "https://example.com/a?b=c", L"https://example.com/a?b=c"},
        {"hangul and lines", "첫 줄\r\n둘째 줄", L"첫 줄\r\n둘째 줄"},
        {"outside the basic plane", "\xF0\x9F\x93\xB7", std::wstring{wchar_t(0xD83D), wchar_t(0xDCF7)}},
    };
    for (const auto& c : cases) {
        // A different text goes in first, so a copy that reported success without changing
        // anything would be caught. For the empty case the result must be an empty string, not an
        // absent one.
        ASSERT_TRUE(storage::copy_text("something else first")) << c.name;
        const auto copied = storage::copy_text(c.text);
        ASSERT_TRUE(copied) << c.name << ": " << copied.error();
        EXPECT_EQ(clipboard_text(), std::optional<std::wstring>(c.expected)) << c.name;
    }
}

// Each copy empties the clipboard first: nothing of the previous contents may remain offered.
TEST(Clipboard, EachCopyReplacesWhatWasThere) {
    ASSERT_TRUE(storage::copy(gradient(2, 2, false)));
    ASSERT_TRUE(storage::copy_text("text now"));
    EXPECT_FALSE(available(CF_DIBV5)) << "the image is gone after a text copy";
    EXPECT_FALSE(available(RegisterClipboardFormatW(L"PNG"))) << "so is its PNG stream";
    ASSERT_TRUE(storage::copy(gradient(2, 2, false)));
    EXPECT_FALSE(available(CF_UNICODETEXT)) << "the text is gone after an image copy";
}

// An image that cannot be described fails before the clipboard is touched.
TEST(Clipboard, ImageThatCannotBeDescribedLeavesTheClipboardAlone) {
    // A 4 by 4 image needs 64 bytes, so 60 is one pixel short; a 1 by 1 image needs 4, so 8 is one
    // pixel too many.
    const ImageCase cases[] = {
        {"empty", {}},
        {"buffer shorter than its size", {4, 4, std::vector<std::uint8_t>(60)}},
        {"buffer longer than its size", {1, 1, std::vector<std::uint8_t>(8)}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(storage::copy_text("kept"));
        const auto copied = storage::copy(c.image);
        ASSERT_FALSE(copied) << c.name;
        EXPECT_EQ(copied.error(),
                  "The image or the text that was about to be transferred to/from the clipboard could not be "
                  "converted to the appropriate format.")
            << c.name;
        EXPECT_EQ(clipboard_text(), std::optional<std::wstring>(L"kept")) << c.name;
    }
}

TEST(Clipboard, HeldByAnotherProcessPastTheRetriesFailsAndNothingElseBreaks) {
    ASSERT_TRUE(storage::copy_text("before"));
    // The helper takes the clipboard only after "before" is on it, and must let go before the text
    // can be read back below.
    test_support::HeldClipboard other;
    ASSERT_TRUE(other.holding()) << "the helper holds the clipboard";

    const auto image = storage::copy(gradient(3, 3, false));
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), held_elsewhere);
    const auto text = storage::copy_text("during");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), held_elsewhere);

    EXPECT_EQ(other.let_go(), std::optional<DWORD>(0)) << "the helper held the clipboard until told to let go";
    EXPECT_EQ(clipboard_text(), std::optional<std::wstring>(L"before")) << "the failed copies changed nothing";
    // A copy must work again once the clipboard is free, so the failed ones may not leave anything
    // behind that blocks the next.
    const auto after = storage::copy(gradient(3, 3, false));
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(clipboard_dib()->pixels, gradient(3, 3, false).pixels);
}

}  // namespace
