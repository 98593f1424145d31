/*
 * Supplies tests with files on disk and with images whose pixels follow from formulas. Paths are
 * UTF-8 strings, widened just before each system call and joined by one helper. A ScratchFolder
 * makes its folder on construction and hands it to remove_all on destruction, which walks the tree
 * by means of names_in. The image makers and the two comparison functions work in memory, so a
 * test can encode a known image and measure what comes back.
 */
#include "files.hpp"

#include "images.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "png/png_checksum.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace test_support {

namespace {

// Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
void put_be32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers the four type letters and the data
// but not the length. That is why the type and data are first put together in one buffer.
void put_chunk(std::vector<std::uint8_t>& bytes, const char* kind, std::vector<std::uint8_t> data) {
    put_be32(bytes, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(kind, kind + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), typed.begin(), typed.end());
    put_be32(bytes, png::crc32(typed));
}

}  // namespace

// Every chunk carries a correct length and checksum, so a reader has no cause to stop before the
// pixel data runs out. The result is 69 bytes whatever size is claimed, which lets a test claim a
// huge image cheaply.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<std::uint8_t> header;
    put_be32(header, width);
    put_be32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // depth, colour type, compression, filter, interlace
    put_chunk(bytes, "IHDR", header);
    // A zlib stream of one stored byte: the first row's filter type, then nothing.
    put_chunk(bytes, "IDAT", {0x78, 0x01, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x01});
    put_chunk(bytes, "IEND", {});
    return bytes;
}

namespace {

// Adds a backslash only where one is needed: the system's temporary path already ends in one, and
// an empty folder leaves the name alone.
std::string join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '\\') out += '\\';
    out += name;
    return out;
}

}  // namespace

ScratchFolder::ScratchFolder(std::string_view parent) {
    std::string base(parent);
    if (base.empty()) {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        base = native::utf8(std::wstring_view(temp, length));
    }
    // Shared by all ScratchFolder objects of the process, so several can exist at once; the
    // process id in the name keeps test processes running side by side apart.
    static unsigned counter = 0;
    for (;;) {
        path_ = join(base, "korvida-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
        if (CreateDirectoryW(native::w(path_).c_str(), nullptr)) return;
        // A name left behind by an earlier process with the same id just leads to the next number.
        // Any other error would repeat for each number, so it ends the loop with an exception.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + path_);
    }
}

ScratchFolder::~ScratchFolder() { remove_all(path_); }

std::string ScratchFolder::operator/(std::string_view name) const { return join(path_, name); }

void remove_all(const std::string& path) {
    const std::wstring wide = native::w(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // DeleteFileW refuses a read-only file, so the attribute is cleared first.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    // A link to a folder is removed as a link and not entered, so its target keeps its contents.
    // DeleteFileW fails on such a folder link, and RemoveDirectoryW then takes it away.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (!DeleteFileW(wide.c_str())) RemoveDirectoryW(wide.c_str());
        return;
    }
    // RemoveDirectoryW needs an empty folder, so the children go first. names_in has finished its
    // listing and closed its search before the first deletion.
    for (const auto& name : names_in(path)) remove_all(join(path, name));
    RemoveDirectoryW(wide.c_str());
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    // Sharing for reading only makes the open fail, and so throw, while some other handle still
    // has the file open for writing.
    native::Handle file(CreateFileW(native::w(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    return bytes;
}

// Replaces an existing file completely, and treats a short write as a failure just like a refused
// one.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    native::Handle file(
        CreateFileW(native::w(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file.valid() || !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// True for folders as well as files.
bool exists(const std::string& path) { return GetFileAttributesW(native::w(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    const native::FileSearch search(FindFirstFileW(native::w(join(folder, "*")).c_str(), &entry));
    // A folder that is missing or cannot be listed gives an empty list, not an error.
    if (!search.valid()) return names;
    do {
        const std::wstring_view name = entry.cFileName;
        // Without this test remove_all would follow "." back into the same folder without end.
        if (name != L"." && name != L"..") names.push_back(native::utf8(name));
    } while (FindNextFileW(search, &entry));
    std::sort(names.begin(), names.end());
    return names;
}

using Rgba = std::array<std::uint8_t, 4>;

// The sums wrap at 256 by the cast to a byte. Pixel (1, 2) gives red 13, green 272 - 256 = 16,
// blue 42 and, unless opaque, alpha 47.
image::Image pattern(std::uint32_t width, std::uint32_t height, bool opaque) {
    return generate(width, height, [&](std::uint32_t x, std::uint32_t y) {
        return Rgba{static_cast<std::uint8_t>(x * 7 + y * 3), static_cast<std::uint8_t>(255 - x * 5 + y * 11),
                    static_cast<std::uint8_t>(x * y + 40),
                    opaque ? std::uint8_t{255} : static_cast<std::uint8_t>((x * 13 + y * 17) % 256)};
    });
}

// Red rises with x and green with y: in a width of 200, x = 50 gives 50 * 255 / 200 = 63. Blue
// repeats a ramp from 128 to 191 along the diagonal.
image::Image smooth(std::uint32_t width, std::uint32_t height, bool opaque) {
    return generate(width, height, [&](std::uint32_t x, std::uint32_t y) {
        return Rgba{static_cast<std::uint8_t>(x * 255 / width), static_cast<std::uint8_t>(y * 255 / height),
                    static_cast<std::uint8_t>(128 + (x + y) % 64),
                    opaque || x < width / 2 ? std::uint8_t{255} : std::uint8_t{0}};
    });
}

image::Image flat_colours(std::uint32_t width, std::uint32_t height, int colours) {
    return generate(width, height, [&](std::uint32_t x, std::uint32_t y) {
        // Numbers blocks of 4 x 4 pixels: with 4 colours, pixel (9, 5) lies in block (2, 1),
        // giving (2 + 7) % 4 = 1. colours must be above zero, and the image needs enough blocks
        // for every number to occur. As 37 is odd, red alone tells up to 256 colours apart.
        const auto c = static_cast<int>((x / 4 + (y / 4) * 7) % static_cast<std::uint32_t>(colours));
        return Rgba{static_cast<std::uint8_t>(c * 37), static_cast<std::uint8_t>(c * 91),
                    static_cast<std::uint8_t>(c * 13), 255};
    });
}

std::size_t differing_pixels(const image::Image& a, const image::Image& b, int tolerance) {
    // Images of different sizes count as differing in every pixel of the larger one.
    if (a.width != b.width || a.height != b.height) return std::max(a.pixels.size(), b.pixels.size()) / 4;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]}) > tolerance) {
                ++count;
                // One channel over the tolerance is enough; stopping here counts the pixel once.
                break;
            }
        }
    }
    return count;
}

double mean_rgb_error(const image::Image& a, const image::Image& b) {
    // The largest possible error, so that mismatched or empty images fail a test that sets an
    // upper limit.
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 255.0;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) sum += std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]});
    }
    // Divides by the number of colour channels compared: two pixels make 8 / 4 * 3 = 6, so a
    // single difference of 6 gives a mean of 1.
    return sum / (static_cast<double>(a.pixels.size()) / 4 * 3);
}

}  // namespace test_support
