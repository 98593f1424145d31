#include "files/temp_file.hpp"

#include "files/paths.hpp"
#include "native/text.hpp"

#include <algorithm>
#include <random>

namespace files {

namespace {

// Lower case only: file names compare without case, so mixed case would add no variety.
std::string random_name() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::string name = ".tmp";
    for (int i = 0; i < 6; ++i) name += alphabet[pick(source)];
    return name;
}

}  // namespace

TempFile::TempFile(native::Handle file, std::wstring path) : file_(std::move(file)), path_(std::move(path)) {}

TempFile::TempFile(TempFile&& other) noexcept
    : file_(std::move(other.file_)), path_(std::move(other.path_)), placed_(other.placed_) {
    other.placed_ = true;
}

TempFile::~TempFile() {
    file_.reset();
    if (!placed_ && !path_.empty()) DeleteFileW(path_.c_str());
}

std::expected<TempFile, std::string> TempFile::create(std::string_view folder) {
    // A taken name is the only reason to try again; with 36^6 names it practically never repeats.
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 16 && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS); ++attempt) {
        std::wstring path = native::w(join(folder, random_name()));
        native::Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) return TempFile(std::move(file), std::move(path));
        error = GetLastError();
    }
    return std::unexpected(native::system_message(error));
}

std::expected<void, std::string> TempFile::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr)) {
            return std::unexpected(native::system_message(GetLastError()));
        }
        if (written == 0) return std::unexpected(native::system_message(ERROR_WRITE_FAULT));
        bytes = bytes.subspan(written);
    }
    return {};
}

std::expected<void, DWORD> TempFile::move_to(std::string_view target, Placement placement) {
    if (file_.valid()) {
        if (placement == Placement::replace_existing && !FlushFileBuffers(file_)) return std::unexpected(GetLastError());
        file_.reset();
    }
    const DWORD flags = placement == Placement::replace_existing ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(path_.c_str(), native::w(target).c_str(), flags)) return std::unexpected(GetLastError());
    placed_ = true;
    return {};
}

}  // namespace files
