// The next start after a save the process did not live to finish: a leftover holding a whole PNG
// is a capture the user never saw, so it must come back under a capture name, bytes untouched;
// one cut short anywhere (even just before its last chunk) holds no image and is deleted.
#include "storage/leftovers.hpp"

#include "files.hpp"
#include "native/text.hpp"
#include "raster/read.hpp"
#include "storage/save.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test_support::ScratchFolder;

SYSTEMTIME fixed_clock() { return SYSTEMTIME{2025, 3, 5, 7, 14, 5, 9, 42}; }

// A capture's bytes exactly as the save writes them.
std::vector<std::uint8_t> capture_bytes(const image::Image& image) {
    ScratchFolder scratch;
    const auto saved = storage::save_in(image, scratch.path(), fixed_clock);
    EXPECT_TRUE(saved.has_value());
    return saved ? test_support::read_bytes(*saved) : std::vector<std::uint8_t>{};
}

// Sets the last-write time to the UTC time and returns the local time the file name should show.
SYSTEMTIME written_at(const std::string& path, const SYSTEMTIME& utc) {
    FILETIME time{};
    SystemTimeToFileTime(&utc, &time);
    const HANDLE file =
        CreateFileW(native::w(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    SYSTEMTIME local{};
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return local;
}

TEST(StorageLeftovers, AWholePngBecomesACaptureAndCutShortOnesGo) {
    const image::Image image = test_support::pattern(40, 30, true);
    const std::vector<std::uint8_t> whole = capture_bytes(image);
    ASSERT_GT(whole.size(), 100u);
    std::vector<std::uint8_t> damaged = whole;
    damaged[whole.size() / 2] ^= 0xFF;  // the chunks still walk to IEND, the image does not decode
    const struct {
        const char* name;
        std::vector<std::uint8_t> content;
    } cut_short[] = {
        {".tmpnoiend", {whole.begin(), whole.end() - 12}},
        {".tmphalf00", {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)}},
        {".tmpsig000", {whole.begin(), whole.begin() + 8}},
        {".tmpempty0", {}},
        {".tmpbroken", damaged},
    };
    ScratchFolder folder;
    for (const auto& c : cut_short) test_support::write_bytes(folder / c.name, c.content);
    test_support::write_bytes(folder / ".tmpwhole0", whole);
    const SYSTEMTIME shown = written_at(folder / ".tmpwhole0", SYSTEMTIME{2026, 11, 3, 4, 22, 30, 15, 250});
    // A capture already holds that stamp: the leftover takes the next name, as a save would.
    const std::string taken = folder / (storage::stamp(shown) + ".png");
    test_support::write_bytes(taken, {1, 2, 3});

    const std::vector<std::string> recovered = storage::recover(folder.path());

    const std::string expected = folder / (storage::stamp(shown) + "-1.png");
    ASSERT_EQ(recovered, std::vector<std::string>{expected});
    EXPECT_EQ(test_support::read_bytes(expected), whole);
    const auto back = raster::read(expected);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back->pixels, image.pixels);
    EXPECT_EQ(test_support::read_bytes(taken), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(test_support::names_in(folder.path()),
              (std::vector<std::string>{storage::stamp(shown) + "-1.png", storage::stamp(shown) + ".png"}));
}

}  // namespace
