// The capture folder setting: folder.txt read whole and untrimmed, the Pictures default whenever
// the file gives nothing usable, and replacement of the file that never shows a half-written one.
#include "storage/config.hpp"

#include "config_backup.hpp"
#include "files.hpp"
#include "lock_holder.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

std::string known(REFKNOWNFOLDERID id) {
    native::CoTaskMemory<wchar_t> path;
    EXPECT_EQ(SHGetKnownFolderPath(id, 0, nullptr, path.put()), S_OK);
    return path.valid() ? native::utf8(path.get()) : std::string();
}

std::string text_of(const std::string& path) {
    const auto bytes = test_support::read_bytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(StorageConfig, LivesUnderLocalApplicationData) {
    EXPECT_EQ(storage::config(), known(FOLDERID_LocalAppData) + "\\Korvida Capture\\folder.txt");
}

TEST(StorageConfig, FolderComesFromFolderTxtOrTheDefault) {
    test_support::ConfigBackup backup;
    const std::string fallback = known(FOLDERID_Pictures) + "\\Korvida Capture";
    const std::optional<std::string> absent;  // folder.txt not written at all
    const struct {
        const char* name;
        std::optional<std::string> content;
        std::string folder;
    } cases[] = {
        {"missing file", absent, fallback},
        {"empty file", std::string(), fallback},
        {"invalid UTF-8", std::string("D:\\Shots\xFF\xFE"), fallback},
        {"encoded surrogate", std::string("D:\\\xED\xA0\x80"), fallback},
        {"plain path", std::string("D:\\Shots"), "D:\\Shots"},
        {"trailing line break is part of the path", std::string("D:\\Shots\r\n"), "D:\\Shots\r\n"},
        {"surrounding spaces are kept", std::string(" D:\\Shots "), " D:\\Shots "},
        {"non-ASCII path", std::string("D:\\\xEC\xBA\xA1\xEC\xB2\x98"), "D:\\\xEC\xBA\xA1\xEC\xB2\x98"},
    };
    for (const auto& c : cases) {
        backup.remove_file();
        if (c.content) backup.store(*c.content);
        EXPECT_EQ(storage::folder(), c.folder) << c.name;
    }
}

TEST(StorageConfig, AnUnreadableFolderTxtMeansTheDefault) {
    test_support::ConfigBackup backup;
    backup.remove_file();
    CreateDirectoryW(native::w(backup.folder()).c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryW(native::w(backup.file()).c_str(), nullptr)) << "folder.txt as a folder";
    EXPECT_EQ(storage::folder(), known(FOLDERID_Pictures) + "\\Korvida Capture");
}

TEST(StorageConfig, RememberWritesThePathAsTheWholeFile) {
    test_support::ConfigBackup backup;
    const struct {
        const char* name;
        std::wstring picked;
        std::string stored;
    } cases[] = {
        {"plain path", L"E:\\Captures", "E:\\Captures"},
        {"hangul", L"E:\\\xCEA1\xCC98", "E:\\\xEC\xBA\xA1\xEC\xB2\x98"},
        {"unpaired surrogate becomes U+FFFD", std::wstring(L"E:\\a") + wchar_t(0xD800) + L"b",
         "E:\\a\xEF\xBF\xBD"
         "b"},
        {"shorter path replaces a longer one", L"F:\\", "F:\\"},
    };
    backup.remove_folder();  // the first write must create the configuration folder
    for (const auto& c : cases) {
        const auto stored = storage::remember(c.picked);
        ASSERT_TRUE(stored.has_value()) << c.name << ": " << stored.error();
        EXPECT_EQ(text_of(backup.file()), c.stored) << c.name;
        EXPECT_EQ(storage::folder(), c.stored) << c.name;
        EXPECT_EQ(test_support::names_in(backup.folder()), std::vector<std::string>{"folder.txt"}) << c.name;
    }
}

TEST(StorageConfig, RememberFailingLeavesFolderTxtAsItWas) {
    test_support::ConfigBackup backup;
    backup.store("D:\\Before");
    {
        test_support::LockHolder lock(backup.file());
        ASSERT_TRUE(lock.held());
        const auto stored = storage::remember(L"E:\\After");
        ASSERT_FALSE(stored.has_value());
        EXPECT_FALSE(stored.error().empty());
    }
    EXPECT_EQ(text_of(backup.file()), "D:\\Before");
    EXPECT_EQ(test_support::names_in(backup.folder()), std::vector<std::string>{"folder.txt"});
}

}  // namespace
