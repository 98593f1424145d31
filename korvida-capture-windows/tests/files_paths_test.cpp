// Path text as the program composes it: a wrong separator rule would send a file to the
// root of a drive or to a drive-relative place.
#include "files/paths.hpp"

#include "files.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::ScratchFolder;

// A bare drive gets no separator: "C:" with "a.png" gives "C:a.png", which Windows resolves
// against the current folder of drive C, while "C:\\a.png" would name its root. An empty folder
// likewise gives the bare name, since a leading separator would point at the root of the current
// drive. A separator already there, of either kind, is kept and not doubled.
TEST(StoragePaths, JoinAddsOneSeparatorWhereNeeded) {
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\Shots", "a.png", "C:\\Shots\\a.png"},
        {"C:\\Shots\\", "a.png", "C:\\Shots\\a.png"},
        {"C:/Shots/", "a.png", "C:/Shots/a.png"},
        {"C:\\", "a.png", "C:\\a.png"},
        {"C:", "a.png", "C:a.png"},
        {"", "a.png", "a.png"},
        {"\\\\server\\share", "a.png", "\\\\server\\share\\a.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(files::join(c.folder, c.name), c.joined) << c.folder;
}

TEST(StoragePaths, FolderOfKeepsTheSeparatorAndFileNameTheRest) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:\\Shots\\a.png", "C:\\Shots\\", "a.png"},
        {"C:/Shots/a.png", "C:/Shots/", "a.png"},
        {"C:\\a.png", "C:\\", "a.png"},
        {"C:a.png", "C:", "a.png"},
        {"a.png", "", "a.png"},
        {"dir\\a.png", "dir\\", "a.png"},
        {"C:\\Shots\\", "C:\\Shots\\", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::folder_of(c.path), c.folder) << c.path;
        EXPECT_EQ(files::file_name(c.path), c.name) << c.path;
        // The two functions must fit together: what folder_of returns already ends in its
        // separator, or is "C:" or empty, so join has to add nothing to it.
        EXPECT_EQ(files::join(files::folder_of(c.path), "x"), std::string(c.folder) + "x") << c.path;
    }
}

// "name\\a\\a…" with levels folders under name.
std::string deep(const char* name, int levels) {
    // Each level adds two characters, so 200 levels add 400, past the classic 260-character
    // MAX_PATH, and 17000 add 34000, past the 32767 that Windows allows for extended paths.
    std::string path = name;
    for (int level = 0; level < levels; ++level) path += "\\a";
    return path;
}

TEST(StoragePaths, CreateFoldersMakesMissingAncestorsAndAcceptsExistingOnes) {
    ScratchFolder scratch;
    // A plain file standing where two of the cases need a folder.
    test_support::write_bytes(scratch / "file", {1});
    const struct {
        const char* name;
        std::string folder;
        bool succeeds;
    } cases[] = {
        {"three missing levels", scratch / "a\\b\\c", true},
        {"the same again", scratch / "a\\b\\c", true},
        {"a trailing separator", scratch / "d\\e\\", true},
        {"forward slashes", scratch / "f/g", true},
        {"a file in the way", scratch / "file", false},
        {"a folder under a file", scratch / "file\\h", false},
        {"200 missing levels", scratch / deep("i", 200), true},
        {"longer than Windows allows", scratch / deep("j", 17000), false},
    };
    for (const auto& c : cases) {
        const auto made = files::create_folders(c.folder);
        EXPECT_EQ(made.has_value(), c.succeeds) << c.name;
        if (c.succeeds) EXPECT_TRUE(files::is_folder(c.folder)) << c.name;
        else EXPECT_FALSE(made.error().empty()) << c.name;
    }
    EXPECT_FALSE(files::is_folder(scratch / "j")) << "a path too long is refused before anything is made";
}

}  // namespace
