/*
 * Lists the capture folder in one directory scan, keeps the entries that is_capture accepts with
 * their last-write times, and joins the newest names to the folder. A missing folder and a failed
 * listing both end in an empty vector, so callers cannot tell them from a folder without captures.
 */
#include "storage/recent.hpp"

#include "files/paths.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "storage/config.hpp"

#include <algorithm>
#include <cstdint>

namespace storage {

namespace {

constexpr std::size_t recent_count = 12;
constexpr std::string_view prefix = "Korvida Shot ";
constexpr std::string_view suffix = ".png";

struct Capture {
    std::uint64_t written;
    std::string name;
};

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
std::uint64_t ticks(const FILETIME& time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

}  // namespace

bool is_capture(const WIN32_FIND_DATAW& entry) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // With the reparse-point attribute, the listing's dwReserved0 holds the reparse tag.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(entry.dwReserved0)) {
        return false;
    }
    const std::string name = native::utf8(entry.cFileName);
    return name.starts_with(prefix) && name.ends_with(suffix);
}

std::vector<std::string> recent() {
    const auto current = folder();
    if (!current) return {};
    return recent_in(*current);
}

std::vector<std::string> recent_in(std::string_view folder) {
    WIN32_FIND_DATAW entry{};
    const native::FileSearch search(FindFirstFileExW(native::w(files::join(folder, "*")).c_str(), FindExInfoBasic,
                                                     &entry, FindExSearchNameMatch, nullptr,
                                                     FIND_FIRST_EX_LARGE_FETCH));
    if (!search.valid()) return {};
    std::vector<Capture> captures;
    do {
        if (is_capture(entry)) captures.push_back({ticks(entry.ftLastWriteTime), native::utf8(entry.cFileName)});
    } while (FindNextFileW(search, &entry));

    // The name decides between equal times, so the order does not depend on how the file system
    // lists entries.
    const auto newer = [](const Capture& a, const Capture& b) {
        return a.written != b.written ? a.written > b.written : a.name > b.name;
    };
    // With 3 captures count is 3, which keeps the middle iterator of the sort inside the vector.
    // Only the first count elements end up ordered, and only those are read below.
    const std::size_t count = std::min(captures.size(), recent_count);
    std::partial_sort(captures.begin(), captures.begin() + static_cast<std::ptrdiff_t>(count), captures.end(), newer);
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) paths.push_back(files::join(folder, captures[i].name));
    return paths;
}

}  // namespace storage
