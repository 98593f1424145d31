/*
 * Turns interrupted saves in a folder into named captures. files::sweep_leftovers gets the PNG
 * signature and ends_in_iend as its test, and recover decodes each path it lists as complete.
 * Files that do not decode are deleted, and the others are renamed through name_capture.
 */
#include "storage/leftovers.hpp"

#include "files/temp_file.hpp"
#include "native/text.hpp"
#include "raster/read.hpp"
#include "storage/save.hpp"

#include <windows.h>

#include <array>
#include <cstdint>

namespace storage {

namespace {

constexpr std::array<std::uint8_t, 8> png_signature = {137, 80, 78, 71, 13, 10, 26, 10};

// Succeeds only when the whole span was filled, so a short read near the end of the file counts as
// failure.
bool read_at(HANDLE file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
           ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
}

// The chunks, walked by their lengths from the signature on, end in an empty IEND exactly at the
// end of the file. A save cut short anywhere fails this; the decode afterwards checks the rest.
bool ends_in_iend(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return false;
    const auto end = static_cast<std::uint64_t>(size.QuadPart);
    std::uint64_t offset = png_signature.size();
    std::array<std::uint8_t, 8> header{};
    // A PNG chunk takes at least 12 bytes: 4 of length, 4 of type and 4 of checksum.
    while (offset + 12 <= end && read_at(file, offset, header)) {
        const std::uint64_t length =
            std::uint64_t{header[0]} << 24 | std::uint64_t{header[1]} << 16 | std::uint64_t{header[2]} << 8 | header[3];
        const bool iend = header[4] == 'I' && header[5] == 'E' && header[6] == 'N' && header[7] == 'D';
        if (iend) return length == 0 && offset + 12 == end;
        // A 13-byte IHDR at offset 8 puts the next chunk at 8 + 12 + 13 = 33. The 64-bit sum
        // cannot wrap back to an earlier offset for a 32-bit length.
        offset += 12 + length;
    }
    return false;
}

SYSTEMTIME last_written(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!GetFileAttributesExW(native::w(path).c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        // A capture still needs a time for its name, so the current one stands in when the file's
        // cannot be had.
        return local_clock();
    }
    return local;
}

}  // namespace

std::vector<std::string> recover(std::string_view folder) {
    std::vector<std::string> captures;
    for (const std::string& path : files::sweep_leftovers(folder, png_signature, ends_in_iend).complete) {
        const std::wstring wide = native::w(path);
        if (!raster::read(path)) {
            DeleteFileW(wide.c_str());
            continue;
        }
        auto named =
            name_capture(folder, last_written(path), [&](const std::string& name) -> std::expected<void, DWORD> {
                // With no flags the move fails if the name is taken, so an existing file is not
                // overwritten; the error code goes back to name_capture.
                if (MoveFileExW(wide.c_str(), native::w(name).c_str(), 0)) return {};
                return std::unexpected(GetLastError());
            });
        // A file that got no name is left out of the result but is not deleted here.
        if (named) captures.push_back(std::move(*named));
    }
    return captures;
}

}  // namespace storage
