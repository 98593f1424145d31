#pragma once
// Path text (UTF-8) as the program composes it for the files it writes, and folder creation.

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

// Creates folder and any missing ancestors; an existing folder is fine. Fails with the system's
// text, for instance when a file already holds one of the names.
std::expected<void, std::string> create_folders(std::string_view folder);

}  // namespace files
