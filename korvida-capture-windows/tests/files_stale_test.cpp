// What the start sweeps out of the capture folder: temporary files of ours that a save cut short
// left behind. Deleting anything else (a capture, another program's file, a file still being
// written, a save finished but not yet renamed) would lose the user's data; keeping ours only
// leaves clutter.
#include "files/temp_file.hpp"

#include "files.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using test_support::ScratchFolder;

constexpr std::array<std::uint8_t, 8> png_signature = {137, 80, 78, 71, 13, 10, 26, 10};

// What a save leaves after its first buffer reached the disk.
std::vector<std::uint8_t> png_head() {
    std::vector<std::uint8_t> bytes(8192, 0x5A);
    std::copy(png_signature.begin(), png_signature.end(), bytes.begin());
    return bytes;
}

// Stands in for the caller's look at a leftover's content: here, a finished file is 100 bytes long.
bool hundred_bytes(HANDLE file) { return GetFileSize(file, nullptr) == 100; }

TEST(FilesStale, RemovesOnlyOurCutShortSavesAndReturnsTheFinishedOnes) {
    const std::vector<std::uint8_t> png = png_head();
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
    const std::vector<std::uint8_t> short_png(png_signature.begin(), png_signature.begin() + 4);
    std::vector<std::uint8_t> finished = png;
    finished.resize(100);
    const struct {
        const char* name;
        std::vector<std::uint8_t> content;
        bool removed;
        bool finished;
    } cases[] = {
        {".tmpab12cd", png, true, false},
        {".tmp000000", {}, true, false},
        {".tmpzzzzzz", png, true, false},
        {".tmpfin1sh", finished, false, true},
        {".tmpab12ce", jpeg, false, false},
        {".tmpab12cf", short_png, false, false},
        {".tmpQW12ER", png, false, false},
        {".tmpab12c", png, false, false},
        {".tmpab12cde", png, false, false},
        {".tmpab12cd.png", png, false, false},
        {".tmpab-2cd", png, false, false},
        {"tmpab12cdx", png, false, false},
        {"Korvida Shot 2025-03-07 14-05-09.042.png", finished, false, false},
    };
    ScratchFolder scratch;
    for (const auto& c : cases) test_support::write_bytes(scratch / c.name, c.content);

    std::size_t expected = 0;
    std::vector<std::string> finished_paths;
    for (const auto& c : cases) {
        expected += c.removed ? 1 : 0;
        if (c.finished) finished_paths.push_back(scratch / c.name);
    }
    const files::Leftovers swept = files::sweep_leftovers(scratch.path(), png_signature, hundred_bytes);
    EXPECT_EQ(swept.removed, expected);
    EXPECT_EQ(swept.complete, finished_paths);
    for (const auto& c : cases) EXPECT_EQ(test_support::exists(scratch / c.name), !c.removed) << c.name;
}

TEST(FilesStale, KeepsASaveInProgressAndAFolderNamedLikeOurs) {
    ScratchFolder scratch;
    ASSERT_TRUE(CreateDirectoryW(native::w(scratch / ".tmpdir000").c_str(), nullptr));
    auto temp = files::TempFile::create(scratch.path());
    ASSERT_TRUE(temp.has_value()) << temp.error();
    ASSERT_TRUE(temp->write(png_head()).has_value());

    EXPECT_EQ(files::sweep_leftovers(scratch.path(), png_signature, hundred_bytes).removed, 0u);
    EXPECT_EQ(test_support::names_in(scratch.path()).size(), 2u);
    const files::Leftovers missing = files::sweep_leftovers(scratch / "missing", png_signature, hundred_bytes);
    EXPECT_EQ(missing.removed, 0u);
    EXPECT_TRUE(missing.complete.empty());
}

}  // namespace
