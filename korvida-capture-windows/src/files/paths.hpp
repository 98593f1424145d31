#pragma once
// Path text (UTF-8) as the program composes it for the files it writes, and folder creation.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace files {

// folder and name joined by one backslash; none is added after a separator or a drive colon,
// and an empty folder yields the name alone (the current folder).
std::string join(std::string_view folder, std::string_view name);

// The folder part of path including its last separator ("C:\\a\\" for "C:\\a\\b.png", "C:" for
// "C:b.png"); empty when path is a bare file name.
std::string_view folder_of(std::string_view path);

// Whether path names an existing folder.
bool is_folder(std::string_view path);

// The longest path Windows takes, in UTF-16 units without the terminating zero (with the "\\?\"
// prefix, or where long paths are enabled).
inline constexpr std::size_t longest_path = 32766;

// Creates folder and any missing ancestors; an existing folder is fine. A path longer than
// longest_path is refused before the disk is touched; otherwise the first missing ancestor is
// found and the folders are made from there down, one call each, however deep the path. Fails
// with the system's text, for instance when a file already holds one of the names.
std::expected<void, std::string> create_folders(std::string_view folder);

}  // namespace files
