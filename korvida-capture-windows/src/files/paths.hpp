#pragma once
// Path text (UTF-8) as the program composes it for the files it writes, and folder creation.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// folder and name joined by one backslash; none is added after a separator or a drive colon,
// and an empty folder yields the name alone (the current folder).
std::string join(std::string_view folder, std::string_view name);

// The folder part of path including its last separator ("C:\\a\\" for "C:\\a\\b.png", "C:" for
// "C:b.png"); empty when path is a bare file name.
std::string_view folder_of(std::string_view path);

// The rest of path after folder_of: "b.png" for "C:\\a\\b.png" and for "C:b.png", empty for a path
// that ends in a separator.
std::string_view file_name(std::string_view path);

// Whether path names an existing folder.
bool is_folder(std::string_view path);

// The longest path Windows takes, in UTF-16 units without the terminating zero (with the "\\?\"
// prefix, or where long paths are enabled).
inline constexpr std::size_t longest_path = 32766;

// Why a path cannot serve as a folder to save into, as the capture folder setting is checked.
enum class FolderProblem {
    not_full_path,    // relative, or "C:" / "\\shots": against a current folder that can change
    nul,              // holds a NUL character, where Windows' text ends
    trailing,         // a name ends in a space or a dot, which Windows drops from names
    device,           // a name is a device (NUL, CON, COM1, ...) or the path is a device path
    file_in_the_way,  // a file stands where the folder or one of its parents should be
    missing_root,     // its drive or share is not there, so nothing can be created
    too_long,         // longer than longest_path
};

// The first problem of path, or nothing when it is a full path to an existing folder or to one
// create_folders can make. Looks at the disk only for what exists.
std::optional<FolderProblem> folder_problem(std::string_view path);

// Creates folder and any missing ancestors; an existing folder is fine. A path longer than
// longest_path is refused before the disk is touched; otherwise the first missing ancestor is
// found and the folders are made from there down, one call each, however deep the path. Fails
// with the system's text, for instance when a file already holds one of the names.
std::expected<void, std::string> create_folders(std::string_view folder);

}  // namespace files
