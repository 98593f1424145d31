/*
 * Builds and splits path text and creates folders, converting to wide strings for the Windows
 * calls. Creating a folder tries the whole path first and climbs to its parent only when Windows
 * reports a missing path, then retries on the way back down.
 */
#include "files/paths.hpp"

#include "native/text.hpp"

#include <windows.h>

namespace files {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_wide_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder above path, without trailing separators; empty when there is none to create.
std::string_view parent(std::string_view path) {
    while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    const std::size_t last = path.find_last_of("\\/");
    if (last == std::string_view::npos) return {};
    // C:\a\b gives C:\a, and C:\a gives C:, which create_folders does not try to create.
    std::string_view up = path.substr(0, last);
    while (!up.empty() && is_separator(up.back())) up.remove_suffix(1);
    return up;
}

}  // namespace

std::string join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // C: and b.png must give C:b.png, since a backslash would turn the drive's current folder into
    // its root.
    if (!out.empty() && !is_separator(out.back()) && out.back() != ':') out += '\\';
    out += name;
    return out;
}

std::string_view folder_of(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    if (last != std::string_view::npos) return path.substr(0, last + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return {};
}

bool is_folder(std::string_view path) {
    return is_wide_folder(native::w(path));
}

std::expected<void, std::string> create_folders(std::string_view folder) {
    const std::wstring wide = native::w(folder);
    if (is_wide_folder(wide)) return {};
    if (CreateDirectoryW(wide.c_str(), nullptr)) return {};
    DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) {
        const std::string_view up = parent(folder);
        // A drive or share root that is missing cannot be created; report the original error.
        if (!up.empty() && up.size() < folder.size() && up.back() != ':') {
            // Each call gets a shorter path, so the recursion ends. For C:\a\b with neither folder
            // present, C:\a is made first.
            if (auto made = create_folders(up); !made) return made;
            if (CreateDirectoryW(wide.c_str(), nullptr)) return {};
            error = GetLastError();
        }
    }
    // Another process may have created it in the meantime.
    if (error == ERROR_ALREADY_EXISTS && is_wide_folder(wide)) return {};
    return std::unexpected(native::system_message(error));
}

}  // namespace files
