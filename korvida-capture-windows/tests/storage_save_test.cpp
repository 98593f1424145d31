// Saving captures: the timestamped name read after encoding, the rename that never replaces a
// file, the counters and their limit, folder creation, and nothing left behind on failure.
#include "storage/save.hpp"

#include "config_backup.hpp"
#include "files.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "raster/read.hpp"
#include "raster/stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test_support::ScratchFolder;

// Content of the files placed before a save; comparing it afterwards shows whether the save
// touched them.
const std::vector<std::uint8_t> old_content = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};

// Passed to save_in in place of the system clock, so the resulting name is known beforehand. The
// weekday stays zero because the stamp does not contain it.
SYSTEMTIME fixed_clock() {
    SYSTEMTIME time{};
    time.wYear = 2025;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = 14;
    time.wMinute = 5;
    time.wSecond = 9;
    time.wMilliseconds = 42;
    return time;
}
// Has to agree with fixed_clock field by field; change both together.
const std::string fixed_stamp = "Korvida Shot 2025-03-07 14-05-09.042";

// The counter has no leading zeros: counted(7) ends in "-7.png".
std::string counted(int n) { return fixed_stamp + "-" + std::to_string(n) + ".png"; }

// Turns a clock reading into one number that can be subtracted and compared across midnight or a
// month's end. SystemTimeToFileTime applies no time zone, so a local and a UTC reading keep the
// offset between them.
std::uint64_t ticks(const SYSTEMTIME& time) {
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    return (std::uint64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime;
}

TEST(StorageSave, StampFormatsLocalTimeWithMilliseconds) {
    // The third number in a SYSTEMTIME initializer is the weekday, not the day: {2024, 12, 2, 31,
    // ...} is December 31.
    const struct {
        SYSTEMTIME time;
        const char* stamp;
    } cases[] = {
        {fixed_clock(), "Korvida Shot 2025-03-07 14-05-09.042"},
        {{2024, 12, 2, 31, 23, 59, 59, 999}, "Korvida Shot 2024-12-31 23-59-59.999"},
        {{2026, 1, 4, 1, 0, 0, 0, 0}, "Korvida Shot 2026-01-01 00-00-00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(storage::stamp(c.time), c.stamp);
}

// Each row names the files already present; the capture must take the first free name and leave
// every present file as it was.
TEST(StorageSave, TakenNamesGetTheFirstFreeCounter) {
    std::vector<std::string> up_to_998 = {fixed_stamp + ".png"};
    for (int n = 1; n <= 998; ++n) up_to_998.push_back(counted(n));
    const struct {
        const char* name;
        std::vector<std::string> present;
        std::string expected;
    } cases[] = {
        {"free stamp", {}, fixed_stamp + ".png"},
        {"repeated stamp", {fixed_stamp + ".png"}, counted(1)},
        {"two taken", {fixed_stamp + ".png", counted(1)}, counted(2)},
        {"a gap is filled first", {fixed_stamp + ".png", counted(2)}, counted(1)},
        {"a counted name alone does not move the plain one", {counted(1)}, fixed_stamp + ".png"},
        {"only the last counter is free", up_to_998, counted(999)},
    };
    const auto input = test_support::pattern(16, 9, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        for (const auto& name : c.present) test_support::write_bytes(folder / name, old_content);
        const auto saved = storage::save_in(input, folder.path(), fixed_clock);
        ASSERT_TRUE(saved.has_value()) << saved.error();
        EXPECT_EQ(*saved, folder / c.expected);
        const auto back = raster::read(*saved);
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(test_support::differing_pixels(input, *back), 0u)
            << "the capture keeps every channel, alpha included";
        for (const auto& name : c.present) EXPECT_EQ(test_support::read_bytes(folder / name), old_content) << name;
        EXPECT_EQ(test_support::names_in(folder.path()).size(), c.present.size() + 1) << "no temporary file stays";
    }
}

TEST(StorageSave, AFolderNamedLikeTheCaptureIsNotReplaced) {
    ScratchFolder folder;
    // A folder occupies the name as a file would, so the save has to move on to counter 1.
    ASSERT_TRUE(CreateDirectoryW(native::w(folder / (fixed_stamp + ".png")).c_str(), nullptr));
    const auto saved = storage::save_in(test_support::pattern(4, 4, true), folder.path(), fixed_clock);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    EXPECT_EQ(*saved, folder / counted(1));
}

TEST(StorageSave, AllThousandNamesTakenFailsAndLeavesNothing) {
    ScratchFolder folder;
    test_support::write_bytes(folder / (fixed_stamp + ".png"), old_content);
    // Together with the plain name this takes all 1000 candidates, so the save must give up
    // instead of going on to 1000.
    for (int n = 1; n <= 999; ++n) test_support::write_bytes(folder / counted(n), old_content);
    const auto saved = storage::save_in(test_support::pattern(4, 4, true), folder.path(), fixed_clock);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), "Too many captures with the same timestamp.");
    // Exactly 1000 entries means that the failed attempt also removed its temporary file.
    EXPECT_EQ(test_support::names_in(folder.path()).size(), 1000u);
    EXPECT_EQ(test_support::read_bytes(folder / counted(999)), old_content);
}

TEST(StorageSave, MissingFolderIsCreatedWithItsParents) {
    ScratchFolder scratch;
    // None of the three levels exists yet, so creating just the last one would fail.
    const std::string deep = scratch / "one\\two\\three";
    const auto saved = storage::save_in(test_support::pattern(4, 4, true), deep, fixed_clock);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    EXPECT_EQ(*saved, deep + "\\" + fixed_stamp + ".png");
    EXPECT_TRUE(test_support::exists(*saved));
}

TEST(StorageSave, FailuresLeaveNoFileBehind) {
    ScratchFolder scratch;
    test_support::write_bytes(scratch / "a file", old_content);
    const struct {
        const char* name;
        std::optional<std::string> folder;
        image::Image image;
        std::string message;  // empty: the system's or the encoder's text, whatever it says
    } cases[] = {
        {"no capture folder", std::nullopt, test_support::pattern(4, 4, true), "Choose a capture folder first."},
        {"folder path with a line break", scratch / "shots\n", test_support::pattern(4, 4, true), ""},
        {"a file where the folder should be", scratch / "a file", test_support::pattern(4, 4, true), ""},
        {"a folder under a file", scratch / "a file\\shots", test_support::pattern(4, 4, true), ""},
        {"an image the encoder refuses", scratch / "encoder", image::Image{2, 2, {}}, ""},
    };
    // All rows share one scratch folder, so anything a failed save leaves behind is still there
    // for the checks after the loop.
    for (const auto& c : cases) {
        const auto saved = storage::save_in(c.image, c.folder, fixed_clock);
        ASSERT_FALSE(saved.has_value()) << c.name;
        if (c.message.empty()) EXPECT_FALSE(saved.error().empty()) << c.name;
        else EXPECT_EQ(saved.error(), c.message) << c.name;
    }
    // The encoder case may leave its created folder (folders stay), but never a file in it.
    EXPECT_EQ(test_support::names_in(scratch / "encoder"), std::vector<std::string>{});
    const auto left = test_support::names_in(scratch.path());
    EXPECT_TRUE(std::ranges::all_of(left, [](const std::string& n) { return n == "a file" || n == "encoder"; }))
        << "unexpected entries left in the scratch folder";
    EXPECT_EQ(test_support::read_bytes(scratch / "a file"), old_content);
}

// The clock is read only once the encoded file is complete: at that moment the folder already
// holds the whole temporary file (which nobody else may open, so its size comes from the listing).
std::string CLOCK_FOLDER;
std::uint64_t BYTES_WHEN_CLOCK_READ = 0;
SYSTEMTIME watching_clock() {
    BYTES_WHEN_CLOCK_READ = 0;
    WIN32_FIND_DATAW entry{};
    const native::FileSearch search(FindFirstFileW(native::w(CLOCK_FOLDER + "\\.tmp*").c_str(), &entry));
    if (search.valid()) BYTES_WHEN_CLOCK_READ = (std::uint64_t{entry.nFileSizeHigh} << 32) | entry.nFileSizeLow;
    return fixed_clock();
}

TEST(StorageSave, TheStampIsTakenAfterTheFileIsWritten) {
    ScratchFolder folder;
    CLOCK_FOLDER = folder.path();
    const auto saved = storage::save_in(test_support::pattern(300, 200, false), folder.path(), watching_clock);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    // With more than one buffer of data, part of the file reaches the disk before the end. A clock
    // read too early would then see a smaller size than the finished file has, which the next
    // check catches.
    EXPECT_GT(BYTES_WHEN_CLOCK_READ, raster::FileStream::buffer_size) << "a file larger than one buffer";
    EXPECT_EQ(BYTES_WHEN_CLOCK_READ, test_support::read_bytes(*saved).size());
}

// The test registration sets TZ to a zone 5:45 ahead of UTC, so a name in UTC would show.
TEST(StorageSave, SaveNamesTheFileInLocalTimeInTheConfiguredFolder) {
    test_support::ConfigBackup backup;
    ScratchFolder folder;
    backup.store(folder.path());
    SYSTEMTIME local_before{}, utc_before{}, local_after{};
    GetLocalTime(&local_before);
    GetSystemTime(&utc_before);
    const auto saved = storage::save(test_support::pattern(4, 4, true));
    GetLocalTime(&local_after);
    ASSERT_TRUE(saved.has_value()) << saved.error();
    const std::uint64_t minute = 600000000ull;
    const std::int64_t offset = static_cast<std::int64_t>(ticks(local_before) - ticks(utc_before));
    EXPECT_NEAR(static_cast<double>(offset), 345.0 * minute, 1.0 * minute) << "TZ is not in effect for this test";

    const std::string name = saved->substr(folder.path().size() + 1);
    ASSERT_EQ(name.size(), fixed_stamp.size() + 4) << name;
    SYSTEMTIME named{};
    ASSERT_EQ(
        std::sscanf(name.c_str(), "Korvida Shot %4hu-%2hu-%2hu %2hu-%2hu-%2hu.%3hu.png", &named.wYear, &named.wMonth,
                    &named.wDay, &named.wHour, &named.wMinute, &named.wSecond, &named.wMilliseconds),
        7)
        << name;
    EXPECT_EQ(storage::stamp(named) + ".png", name);
    EXPECT_GE(ticks(named), ticks(local_before) - 10000 * 20) << name;  // GetLocalTime's resolution
    EXPECT_LE(ticks(named), ticks(local_after) + 10000 * 20) << name;
}

}  // namespace
