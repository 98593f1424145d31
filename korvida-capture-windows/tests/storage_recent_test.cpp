// The recent list: which listing entries count as captures, and their order.
#include "storage/recent.hpp"

#include "config_backup.hpp"
#include "files.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using test_support::ScratchFolder;

// Sets a file's last-write time to a whole number of seconds after a fixed moment.
void set_written(const std::string& path, std::uint64_t seconds) {
    // Opens an existing file only, so the caller has to write it first. Permission to write
    // attributes is enough for SetFileTime.
    native::Handle file(CreateFileW(native::w(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid()) << path;
    // FILETIME counts steps of 100 nanoseconds, so one second is 10,000,000 of them. Files given 1
    // and 2 therefore differ by exactly one second, however fast the test creates them.
    const std::uint64_t ticks = 133800000000000000ull + seconds * 10000000ull;
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
}

// Makes a directory-listing entry without a file on disk, so attributes that are hard to produce
// for real can be tested too. Windows puts the reparse tag in dwReserved0 when the reparse-point
// attribute is set.
WIN32_FIND_DATAW entry(const wchar_t* name, DWORD attributes, DWORD tag = 0) {
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = attributes;
    data.dwReserved0 = tag;
    // Copying at most MAX_PATH - 1 characters into the zeroed struct keeps the terminating null.
    std::wstring_view(name).copy(data.cFileName, MAX_PATH - 1);
    return data;
}

TEST(StorageRecent, OnlyRegularFilesNamedLikeCapturesCount) {
    const wchar_t* shot = L"Korvida Shot 2025-03-07 14-05-09.042.png";
    const struct {
        const char* name;
        WIN32_FIND_DATAW entry;
        bool counted;
    } cases[] = {
        {"a capture", entry(shot, FILE_ATTRIBUTE_ARCHIVE), true},
        {"a counted capture", entry(L"Korvida Shot 2025-03-07 14-05-09.042-7.png", FILE_ATTRIBUTE_NORMAL), true},
        {"an edited copy", entry(L"Korvida Shot 2025-03-07 14-05-09.042-edited.png", FILE_ATTRIBUTE_ARCHIVE), true},
        {"the shortest name", entry(L"Korvida Shot .png", FILE_ATTRIBUTE_ARCHIVE), true},
        {"read-only and hidden files", entry(shot, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), true},
        {"a cloud placeholder is a file", entry(shot, FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_CLOUD_6), true},
        {"hangul in the name", entry(L"Korvida Shot \xCEA1\xCC98.png", FILE_ATTRIBUTE_ARCHIVE), true},
        {"lower-case prefix", entry(L"korvida shot 2025-03-07 14-05-09.042.png", FILE_ATTRIBUTE_ARCHIVE), false},
        {"upper-case extension", entry(L"Korvida Shot 2025-03-07 14-05-09.042.PNG", FILE_ATTRIBUTE_ARCHIVE), false},
        {"no space after the prefix", entry(L"Korvida Shot.png", FILE_ATTRIBUTE_ARCHIVE), false},
        {"another extension after .png", entry(L"Korvida Shot 1.png.txt", FILE_ATTRIBUTE_ARCHIVE), false},
        {"prefix not at the start", entry(L"Copy of Korvida Shot 1.png", FILE_ATTRIBUTE_ARCHIVE), false},
        {"a temporary file", entry(L".tmpab12cd", FILE_ATTRIBUTE_ARCHIVE), false},
        {"a folder named like a capture", entry(shot, FILE_ATTRIBUTE_DIRECTORY), false},
        {"a symbolic link", entry(shot, FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK), false},
        {"a junction", entry(shot, FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_MOUNT_POINT),
         false},
        {"a lone surrogate does not break the match", entry(L"Korvida Shot \xD800.png", FILE_ATTRIBUTE_ARCHIVE), true},
    };
    for (const auto& c : cases) EXPECT_EQ(storage::is_capture(c.entry), c.counted) << c.name;
}

TEST(StorageRecent, ListsMatchingFilesOfARealFolder) {
    ScratchFolder folder;
    const std::string kept[] = {
        "Korvida Shot 2025-03-07 14-05-09.042.png",
        "Korvida Shot 2025-03-07 14-05-09.042-1.png",
        "Korvida Shot 2025-03-07 14-05-09.042-edited.png",
    };
    const std::string skipped[] = {
        "korvida shot 2025-03-07 14-05-09.043.png",
        "Korvida Shot 2025-03-07 14-05-09.044.PNG",
        ".tmpab12cd",
        "notes.txt",
    };
    // The counter runs on through both loops: the kept files get seconds 1 to 3, the skipped ones
    // 104 to 107. A skipped file that slipped in would thus be newer than the kept ones and head
    // the list.
    std::uint64_t second = 0;
    for (const auto& name : kept) {
        test_support::write_bytes(folder / name, {1});
        set_written(folder / name, ++second);
    }
    for (const auto& name : skipped) {
        test_support::write_bytes(folder / name, {1});
        set_written(folder / name, 100 + ++second);
    }
    // This name would match, so only being a folder keeps it out of the result.
    ASSERT_TRUE(CreateDirectoryW(native::w(folder / "Korvida Shot 2025-03-07 14-05-10.000.png").c_str(), nullptr));
    // Newest first: kept[2] was written at second 3, kept[0] at second 1.
    const std::vector<std::string> expected = {folder / kept[2], folder / kept[1], folder / kept[0]};
    EXPECT_EQ(storage::recent_in(folder.path()), expected);
}

TEST(StorageRecent, TwelveNewestFirstWithLaterNamesWinningTies) {
    ScratchFolder folder;
    // 25 captures; names run against their times so that sorting by name alone would fail, and
    // files 10 to 13 share one time.
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Korvida Shot 2025-01-01 00-00-%02d.000.png", 24 - i);
        names.push_back(name);
        test_support::write_bytes(folder / name, {1});
        set_written(folder / name, (i >= 10 && i <= 13) ? 10 : static_cast<std::uint64_t>(i));
    }
    std::vector<std::string> expected;
    for (int i = 24; i > 13; --i) expected.push_back(folder / names[static_cast<std::size_t>(i)]);
    // The tie at time 10: file 10 has the name that sorts last.
    expected.push_back(folder / names[10]);
    EXPECT_EQ(storage::recent_in(folder.path()), expected);
}

TEST(StorageRecent, NothingToListGivesAnEmptyList) {
    ScratchFolder folder;
    EXPECT_TRUE(storage::recent_in(folder.path()).empty());
    EXPECT_TRUE(storage::recent_in(folder / "missing").empty());
    test_support::write_bytes(folder / "a file", {1});
    // A path that leads to a file instead of a folder also gives an empty list.
    EXPECT_TRUE(storage::recent_in(folder / "a file").empty());
}

TEST(StorageRecent, RecentListsTheConfiguredFolder) {
    // Declared before the scratch folder, so it is destroyed after it and puts the user's
    // configuration back last.
    test_support::ConfigBackup backup;
    ScratchFolder folder;
    backup.store(folder.path());
    const std::string shot = folder / "Korvida Shot 2025-03-07 14-05-09.042.png";
    test_support::write_bytes(shot, {1});
    EXPECT_EQ(storage::recent(), std::vector<std::string>{shot});
    // The second call has to follow the new setting, so a folder remembered from the first call
    // would fail here.
    backup.store(folder / "missing");
    EXPECT_TRUE(storage::recent().empty());
}

}  // namespace
