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

// A failed lookup is recorded as a non-fatal failure and gives an empty string, so the caller goes
// on to its own comparison without reading a path that was never filled in.
std::string known(REFKNOWNFOLDERID id) {
    native::CoTaskMemory<wchar_t> path;
    EXPECT_EQ(SHGetKnownFolderPath(id, 0, nullptr, path.put()), S_OK);
    return path.valid() ? native::utf8(path.get()) : std::string();
}

// Copies the bytes one for one, without decoding or trimming, so that a stray line break, a byte
// order mark or a leftover tail in the file makes the comparison fail.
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
    // Absent differs from an empty string: an absent content skips the store, so no file exists,
    // while std::string() writes a file of no bytes. Both must lead to the fallback.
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
        {"plain path", std::string("C:\\Shots"), "C:\\Shots"},
        {"trailing line break is part of the path", std::string("C:\\Shots\r\n"), "C:\\Shots\r\n"},
        {"a space inside a name is kept", std::string("C:\\My Shots"), "C:\\My Shots"},
        {"non-ASCII path", std::string("C:\\\xEC\xBA\xA1\xEC\xB2\x98"), "C:\\\xEC\xBA\xA1\xEC\xB2\x98"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case, or the machine's own setting, left behind; without this
        // the missing-file case would read somebody else's content.
        backup.remove_file();
        if (c.content) backup.store(*c.content);
        EXPECT_EQ(storage::folder(), c.folder) << c.name;
    }
}

// A setting that cannot be a folder to save into sends captures to the default folder, and the
// user is told which setting and why; a usable one is used as it stands and nothing is told.
TEST(StorageConfig, AnUnusableSettingMeansTheDefaultAndSaysWhy) {
    test_support::ConfigBackup backup;
    test_support::ScratchFolder scratch;
    // An ordinary file of one byte, used by two cases: as the capture folder itself and as the
    // parent of one ("file\sub").
    test_support::write_bytes(scratch / "file", {1});
    const std::string fallback = known(FOLDERID_Pictures) + "\\Korvida Capture";
    std::string deep = scratch.path();
    // Each level adds two characters, so 17000 levels add 34000, beyond the 32767 characters that
    // Windows allows even for extended-length paths.
    for (int level = 0; level < 17000; ++level) deep += "\\a";
    const struct {
        const char* name;
        std::string setting;
        const char* reason;  // nothing: the setting is used
    } cases[] = {
        {"an existing folder", scratch.path(), nullptr},
        {"a folder to be made", scratch / "new\\deeper", nullptr},
        {"a share", "\\\\server\\share\\shots", "its drive or share does not exist"},
        {"relative", "Shots", "it is not a full path starting with a drive or a share"},
        {"a drive's current folder", "C:", "it is not a full path starting with a drive or a share"},
        {"a drive-relative name", "C:Shots", "it is not a full path starting with a drive or a share"},
        {"the current drive's root", "\\Shots", "it is not a full path starting with a drive or a share"},
        {"leading spaces", " C:\\Shots", "it is not a full path starting with a drive or a share"},
        {"an embedded NUL", std::string("C:\\Sh\0ots", 11), "it contains a NUL character"},
        {"a trailing space", "C:\\Shots ", "a folder name ends in a space or a dot"},
        {"a trailing dot inside", "C:\\Shots.\\x", "a folder name ends in a space or a dot"},
        {"a device", "C:\\NUL", "it names a device"},
        {"a device with an extension", "C:\\Shots\\com3.txt", "it names a device"},
        {"a device path", "\\\\.\\COM1", "it names a device"},
        {"a file", scratch / "file", "a file stands where a folder should be"},
        {"under a file", scratch / "file\\sub", "a file stands where a folder should be"},
        {"a missing drive", "Q:\\Shots", "its drive or share does not exist"},
        {"too long", deep, "it is longer than Windows allows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backup.store(c.setting);
        const auto refused = storage::refused_setting();
        // A null reason marks a usable setting. One of these, "new\deeper", does not exist yet, so
        // being absent is no ground for refusal as long as the folder could be made.
        if (!c.reason) {
            EXPECT_EQ(storage::folder(), c.setting);
            EXPECT_FALSE(refused.has_value());
            continue;
        }
        EXPECT_EQ(storage::folder(), fallback);
        // Guards the dereferences below. As an assertion it ends the whole test, so later cases do
        // not run after a refusal that was not reported.
        ASSERT_TRUE(refused.has_value());
        // The setting comes back byte for byte, an embedded NUL included; only the message swaps
        // it for a visible character.
        EXPECT_EQ(refused->setting, c.setting);
        std::string shown;  // a NUL shows as the replacement character
        for (const char ch : c.setting) shown += ch == '\0' ? std::string("\uFFFD") : std::string(1, ch);
        EXPECT_EQ(refused->message, "The capture folder in folder.txt, \"" + shown + "\", cannot be used: " + c.reason +
                                        ". Captures go to " + fallback + " instead.");
    }
}

TEST(StorageConfig, AnUnreadableFolderTxtMeansTheDefault) {
    test_support::ConfigBackup backup;
    backup.remove_file();
    // The result is ignored because the configuration folder may already exist. If it is really
    // missing, the assertion on the next line fails, since CreateDirectoryW does not create
    // parents.
    CreateDirectoryW(native::w(backup.folder()).c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryW(native::w(backup.file()).c_str(), nullptr)) << "folder.txt as a folder";
    EXPECT_EQ(storage::folder(), known(FOLDERID_Pictures) + "\\Korvida Capture");
}

// The cases run over one file without clearing it in between, and their order matters: the last
// writes 3 bytes over the 8 of the surrogate case, so an overwrite that did not shorten the file
// would leave a tail.
TEST(StorageConfig, RememberWritesThePathAsTheWholeFile) {
    test_support::ConfigBackup backup;
    const struct {
        const char* name;
        std::wstring picked;
        std::string stored;
    } cases[] = {
        {"plain path", L"C:\\Captures", "C:\\Captures"},
        {"hangul", L"C:\\\xCEA1\xCC98", "C:\\\xEC\xBA\xA1\xEC\xB2\x98"},
        {"unpaired surrogate becomes U+FFFD", std::wstring(L"C:\\a") + wchar_t(0xD800) + L"b",
         "C:\\a\xEF\xBF\xBD"
         "b"},
        {"shorter path replaces a longer one", L"C:\\", "C:\\"},
    };
    backup.remove_folder();  // the first write must create the configuration folder
    for (const auto& c : cases) {
        const auto stored = storage::remember(c.picked);
        ASSERT_TRUE(stored.has_value()) << c.name << ": " << stored.error();
        EXPECT_EQ(text_of(backup.file()), c.stored) << c.name;
        EXPECT_EQ(storage::folder(), c.stored) << c.name;
        // The exact listing catches a temporary file that stayed beside folder.txt after the
        // replacement.
        EXPECT_EQ(test_support::names_in(backup.folder()), std::vector<std::string>{"folder.txt"}) << c.name;
    }
}

TEST(StorageConfig, RememberFailingLeavesFolderTxtAsItWas) {
    test_support::ConfigBackup backup;
    backup.store("D:\\Before");
    {
        // The inner block ends the holder's life before the file is read back below. The check
        // that the lock is held matters too: without the lock, remember could succeed and the test
        // would say nothing about failure.
        test_support::LockHolder lock(backup.file());
        ASSERT_TRUE(lock.held());
        const auto stored = storage::remember(L"E:\\After");
        ASSERT_FALSE(stored.has_value());
        EXPECT_FALSE(stored.error().empty());
    }
    EXPECT_EQ(text_of(backup.file()), "D:\\Before");
    // A failed replacement must also clean up after itself: nothing but the old folder.txt may
    // remain in the folder.
    EXPECT_EQ(test_support::names_in(backup.folder()), std::vector<std::string>{"folder.txt"});
}

}  // namespace
