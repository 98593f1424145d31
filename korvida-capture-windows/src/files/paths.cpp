#include "files/paths.hpp"

#include "native/text.hpp"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace files {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_wide_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_wide_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the first component past the root starts: a drive ("C:\\"), a share ("\\\\server\\share\\"),
// either behind "\\\\?\\" or "\\\\?\\UNC\\", or a leading separator. Roots are never created.
std::size_t root_length(std::wstring_view path) {
    std::size_t at = 0;
    auto skip_component = [&] {
        while (at < path.size() && !is_wide_separator(path[at])) ++at;
        if (at < path.size()) ++at;
    };
    const bool device = path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\");
    if (device) {
        at = 4;
        if (path.substr(at).starts_with(L"UNC\\")) {
            at += 4;
            skip_component();
            skip_component();
        } else {
            skip_component();
        }
    } else if (path.size() >= 2 && is_wide_separator(path[0]) && is_wide_separator(path[1])) {
        at = 2;
        skip_component();
        skip_component();
    } else if (path.size() >= 2 && path[1] == L':') {
        at = path.size() > 2 && is_wide_separator(path[2]) ? 3 : 2;
    } else if (!path.empty() && is_wide_separator(path[0])) {
        at = 1;
    }
    return std::min(at, path.size());
}

// The lengths of path's folders from the root down: "C:\\a\\b" gives those of "C:\\a" and "C:\\a\\b".
std::vector<std::size_t> folder_ends(std::wstring_view path) {
    std::vector<std::size_t> ends;
    for (std::size_t i = root_length(path); i < path.size(); ++i) {
        const bool last = i + 1 == path.size();
        if (is_wide_separator(path[i])) continue;
        if (last || is_wide_separator(path[i + 1])) ends.push_back(i + 1);
    }
    return ends;
}

// The number of leading folders that exist: each exists only if the one above it does, so a
// binary search over the levels finds the first missing one in a few looks.
std::size_t existing_levels(const std::wstring& path, const std::vector<std::size_t>& ends) {
    std::size_t low = 0;
    std::size_t high = ends.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (is_wide_folder(path.substr(0, ends[middle]))) low = middle + 1;
        else high = middle;
    }
    return low;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A full path: a drive and a separator, a share ("\\\\server\\share"), or either behind "\\\\?\\".
bool fully_qualified(std::wstring_view path) {
    if (path.starts_with(L"\\\\?\\")) path.remove_prefix(4);
    if (path.starts_with(L"UNC\\")) return path.size() > 4 && !is_wide_separator(path[4]);
    const bool drive = path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && is_wide_separator(path[2]);
    const bool share =
        path.size() >= 3 && is_wide_separator(path[0]) && is_wide_separator(path[1]) && !is_wide_separator(path[2]);
    return drive || share;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9 and the console's names, with or without an extension.
bool device_name(std::wstring_view name) {
    std::wstring stem(name.substr(0, name.find(L'.')));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" ||
        stem == L"CONOUT$") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

}  // namespace

std::optional<FolderProblem> folder_problem(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return FolderProblem::nul;
    const std::wstring wide = native::w(path);
    if (wide.size() > longest_path) return FolderProblem::too_long;
    if (wide.starts_with(L"\\\\.\\")) return FolderProblem::device;
    if (!fully_qualified(wide)) return FolderProblem::not_full_path;
    const std::vector<std::size_t> ends = folder_ends(wide);
    std::size_t start = root_length(wide);
    for (const std::size_t end : ends) {
        while (start < end && is_wide_separator(wide[start])) ++start;
        const std::wstring_view name = std::wstring_view(wide).substr(start, end - start);
        if (name.back() == L' ' || name.back() == L'.') return FolderProblem::trailing;
        if (device_name(name)) return FolderProblem::device;
        start = end;
    }
    if (!exists(wide.substr(0, root_length(wide)))) return FolderProblem::missing_root;
    // Whatever exists of the path (each level only if the one above does) must be folders.
    std::size_t low = 0;
    std::size_t high = ends.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (exists(wide.substr(0, ends[middle]))) low = middle + 1;
        else high = middle;
    }
    if (low > 0 && !is_wide_folder(wide.substr(0, ends[low - 1]))) return FolderProblem::file_in_the_way;
    return std::nullopt;
}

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

std::string_view file_name(std::string_view path) { return path.substr(folder_of(path).size()); }

bool is_folder(std::string_view path) { return is_wide_folder(native::w(path)); }

std::expected<void, std::string> create_folders(std::string_view folder) {
    const std::wstring wide = native::w(folder);
    if (wide.size() > longest_path) {
        return std::unexpected("The folder's path is longer than Windows allows (" + std::to_string(wide.size()) +
                               " characters, at most 32,766).");
    }
    if (is_wide_folder(wide)) return {};
    const std::vector<std::size_t> ends = folder_ends(wide);
    for (std::size_t level = existing_levels(wide, ends); level < ends.size(); ++level) {
        const std::wstring step = wide.substr(0, ends[level]);
        if (CreateDirectoryW(step.c_str(), nullptr)) continue;
        const DWORD error = GetLastError();
        // Another process may have created it in the meantime.
        if (error == ERROR_ALREADY_EXISTS && is_wide_folder(step)) continue;
        return std::unexpected(native::system_message(error));
    }
    if (!is_wide_folder(wide)) return std::unexpected(native::system_message(ERROR_PATH_NOT_FOUND));
    return {};
}

}  // namespace files
