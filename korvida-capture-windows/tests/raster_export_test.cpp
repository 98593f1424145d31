// Export: the extension picks the format, and the destination ends up either fully replaced or
// exactly as it was, with no temporary file left beside it.
#include "raster/export.hpp"
#include "raster/format.hpp"
#include "raster/read.hpp"

#include "files.hpp"
#include "lock_holder.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::ScratchFolder;

// Checks raster::format_for, which maps a path to a format or an error text, and then
// raster::export_image, which must act on that choice. The export tests each work in a
// ScratchFolder of their own, so the names listed there afterwards show whether a temporary file
// was left. Successful exports are read back through raster::read, while failed ones are compared
// with the bytes the destination held before. Those bytes are the ones below: they form no image,
// so a destination that was touched cannot pass for one that was not.
const std::vector<std::uint8_t> old_content = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

// The size test comes first because the three-iterator std::equal would run past the end of a file
// shorter than the magic. The cast matters where char is signed: '\x89' is then negative and would
// never equal the byte 137.
bool starts_with(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

TEST(RasterFormat, ExtensionsSelectFormatsWhateverTheirCase) {
    // The last three paths pin down where the extension starts: after the last dot of the last
    // path component, with a backslash, a slash or a drive colon before the name.
    // "C:\x.y\shot.old.png" therefore gives png, not something taken from ".y" or ".old".
    const struct {
        const char* path;
        raster::Format format;
    } cases[] = {
        {"a.png", raster::Format::png},
        {"a.PNG", raster::Format::png},
        {"a.apng", raster::Format::png},
        {"a.jpg", raster::Format::jpeg},
        {"a.JPG", raster::Format::jpeg},
        {"a.jpeg", raster::Format::jpeg},
        {"a.JfIf", raster::Format::jpeg},
        {"a.gif", raster::Format::gif},
        {"a.tif", raster::Format::tiff},
        {"a.TIFF", raster::Format::tiff},
        {"a.bmp", raster::Format::bmp},
        {"C:\\x.y\\shot.old.png", raster::Format::png},
        {"C:\\dir/shot.gif", raster::Format::gif},
        {"C:shot.bmp", raster::Format::bmp},
    };
    for (const auto& c : cases) {
        const auto format = raster::format_for(c.path);
        ASSERT_TRUE(format.has_value()) << c.path << ": " << format.error();
        EXPECT_EQ(*format, c.format) << c.path;
    }
}

TEST(RasterFormat, OtherExtensionsAreRefused) {
    // Known image extensions that are not offered get one fixed message, whatever their case,
    // while an unknown one is quoted back. The nullptr rows have no usable extension: a trailing
    // dot, no dot at all, nothing before the dot, or a dot that belongs to the folder only.
    const struct {
        const char* path;
        const char* message;  // nullptr: any other non-empty message
    } cases[] = {
        {"a.webp", "Unsupported image format"},
        {"a.WebP", "Unsupported image format"},
        {"a.ico", "Unsupported image format"},
        {"a.dib", "Unsupported image format"},
        {"a.txt", "No image format has the extension \".txt\""},
        {"a.png.", nullptr},
        {"shot", nullptr},
        {".png", nullptr},
        {"C:\\pictures.png\\shot", nullptr},
    };
    for (const auto& c : cases) {
        const auto format = raster::format_for(c.path);
        ASSERT_FALSE(format.has_value()) << c.path;
        if (c.message) EXPECT_EQ(format.error(), c.message) << c.path;
        else EXPECT_FALSE(format.error().empty()) << c.path;
    }
}

TEST(RasterExport, WritesTheFormatTheExtensionNames) {
    ScratchFolder folder;
    const auto input = test_support::pattern(20, 10, true);
    const struct {
        const char* name;
        const char* magic;
        // TIFF may be stored in either byte order, so a file that starts with "II*" or with "MM"
        // is accepted.
        const char* alternative_magic;
    } cases[] = {
        {"shot.png", "\x89PNG", nullptr},      {"shot.APNG", "\x89PNG", nullptr},
        {"shot.JPG", "\xFF\xD8\xFF", nullptr}, {"shot.jfif", "\xFF\xD8\xFF", nullptr},
        {"shot.gif", "GIF8", nullptr},         {"shot.tiff", "II*", "MM"},
        {"shot.Bmp", "BM", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        const auto exported = raster::export_image(input, path);
        ASSERT_TRUE(exported.has_value()) << c.name << ": " << exported.error();
        const auto bytes = test_support::read_bytes(path);
        EXPECT_TRUE(starts_with(bytes, c.magic) || (c.alternative_magic && starts_with(bytes, c.alternative_magic)))
            << c.name;
        // The magic only proves how the file starts; decoding it again shows that the rest was
        // written too.
        const auto back = raster::read(path);
        ASSERT_TRUE(back.has_value()) << c.name << ": " << back.error();
        EXPECT_EQ(back->width, input.width);
    }
    // The seven names differ by more than case, so each export adds one file and any extra name
    // would be a leftover.
    EXPECT_EQ(test_support::names_in(folder.path()).size(), std::size(cases)) << "no temporary file stays behind";
}

TEST(RasterExport, ReplacesAnExistingFileWhole) {
    ScratchFolder folder;
    const std::string path = folder / "edited.png";
    // Far longer than an 8 by 8 PNG. Writing over the old file without cutting it would keep the
    // size at 100000, which the size check below catches even if the decoder ignores trailing
    // bytes.
    test_support::write_bytes(path, std::vector<std::uint8_t>(100000, 'x'));
    const auto input = test_support::pattern(8, 8, false);
    ASSERT_TRUE(raster::export_image(input, path).has_value());
    const auto back = raster::read(path);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(test_support::differing_pixels(input, *back), 0u);
    EXPECT_LT(test_support::read_bytes(path).size(), 100000u);
    EXPECT_EQ(test_support::names_in(folder.path()), std::vector<std::string>{"edited.png"});
}

// Every failure leaves the destination as it was and the folder as it was.
TEST(RasterExport, FailuresLeaveTheDestinationAndFolderUntouched) {
    ScratchFolder folder;
    const std::string existing = folder / "existing.png";
    test_support::write_bytes(existing, old_content);
    // A folder whose name ends in .png passes the format check, so the export fails only when it
    // meets the folder itself.
    CreateDirectoryW(native::w(folder / "a folder.png").c_str(), nullptr);
    const auto input = test_support::pattern(8, 8, true);
    // Claims 3 by 3 pixels but holds no pixel data, so the format is accepted and the failure
    // comes from the image.
    const image::Image broken{3, 3, {}};

    const struct {
        const char* name;
        std::string path;
        // A reference, so the images have to outlive the table; both are locals declared above it.
        const image::Image& image;
        std::string message;  // empty: any non-empty message
    } cases[] = {
        {"a WebP name", folder / "existing.webp", input, "Unsupported image format"},
        {"an image the encoder refuses", existing, broken, ""},
        {"a vanished folder", folder / "gone\\shot.png", input, native::system_message(ERROR_PATH_NOT_FOUND)},
        {"a folder in the way", folder / "a folder.png", input, ""},
    };
    for (const auto& c : cases) {
        // Taken again for each case, so a leftover is blamed on the case that made it and not on a
        // later one.
        const auto before = test_support::names_in(folder.path());
        const auto exported = raster::export_image(c.image, c.path);
        ASSERT_FALSE(exported.has_value()) << c.name;
        if (c.message.empty()) EXPECT_FALSE(exported.error().empty()) << c.name;
        else EXPECT_EQ(exported.error(), c.message) << c.name;
        EXPECT_EQ(test_support::names_in(folder.path()), before) << c.name;
        EXPECT_EQ(test_support::read_bytes(existing), old_content) << c.name;
    }
}

// A bare file name goes to the current folder, and so does its temporary file.
TEST(RasterExport, ABareNameIsWrittenInTheCurrentFolder) {
    ScratchFolder folder;
    wchar_t previous[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_GT(length, 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(native::w(folder.path()).c_str()));
    const auto exported = raster::export_image(test_support::pattern(8, 8, true), "bare.gif");
    // Restored before any assertion on the result, because a failing ASSERT returns at once and
    // would leave the whole test process in the scratch folder.
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(exported.has_value()) << exported.error();
    EXPECT_EQ(test_support::names_in(folder.path()), std::vector<std::string>{"bare.gif"});
}

TEST(RasterExport, ADestinationHeldByAnotherProcessStaysAsItWas) {
    ScratchFolder folder;
    const std::string path = folder / "held.jpg";
    test_support::write_bytes(path, old_content);
    {
        test_support::LockHolder lock(path);
        // Without a lock really in place the export could succeed, and the checks below would say
        // nothing about a held file.
        ASSERT_TRUE(lock.held());
        const auto exported = raster::export_image(test_support::pattern(8, 8, true), path);
        ASSERT_FALSE(exported.has_value());
        EXPECT_FALSE(exported.error().empty());
    }
    // Read only after the inner scope has ended and the lock holder is gone, so the lock cannot
    // get in the way of the check.
    EXPECT_EQ(test_support::read_bytes(path), old_content);
    EXPECT_EQ(test_support::names_in(folder.path()), std::vector<std::string>{"held.jpg"});
}

}  // namespace
