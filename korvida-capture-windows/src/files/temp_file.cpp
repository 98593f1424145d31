#include "files/temp_file.hpp"

#include "files/paths.hpp"
#include "native/text.hpp"

#include <algorithm>
#include <random>
#include <vector>

namespace files {

namespace {

// The wide literal in named_like_ours and the search pattern in remove_stale repeat this text and
// must change with it.
constexpr std::string_view temp_prefix = ".tmp";
constexpr std::size_t random_characters = 6;
// Lower case only: file names compare without case, so mixed case would add no variety.
constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string random_name() {
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string name(temp_prefix);
    for (std::size_t i = 0; i < random_characters; ++i) name += alphabet[pick(source)];
    return name;
}

bool named_like_ours(std::wstring_view name) {
    // .tmpabc123 has the required 4 + 6 = 10 characters; .tmpabc123.png is too long.
    if (name.size() != temp_prefix.size() + random_characters) return false;
    if (name.substr(0, temp_prefix.size()) != L".tmp") return false;
    return std::ranges::all_of(name.substr(temp_prefix.size()), [](wchar_t c) {
        // The range test comes before the cast, which would otherwise cut U+0161 down to 0x61 and
        // accept it as an a.
        return c < 0x80 && alphabet.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

enum class Leftover { other, cut_short, complete };

// Opened without sharing, a file that another process (or a save of ours) holds cannot be opened
// at all, and nobody can open it between the look at its content and its deletion.
Leftover sweep_one(const std::wstring& path, std::span<const std::uint8_t> signature, bool (*complete)(HANDLE)) {
    const native::Handle file(CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return Leftover::other;
    std::vector<std::uint8_t> head(signature.size());
    DWORD read = 0;
    if (!ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr)) return Leftover::other;
    const bool empty = read == 0 && GetFileSize(file, nullptr) == 0;
    if (!empty && (read != head.size() || !std::ranges::equal(head, signature))) return Leftover::other;
    if (!empty && complete(file)) return Leftover::complete;
    FILE_DISPOSITION_INFO disposition{TRUE};
    const bool deleted = SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
    return deleted ? Leftover::cut_short : Leftover::other;
}

}  // namespace

TempFile::TempFile(native::Handle file, std::wstring path) : file_(std::move(file)), path_(std::move(path)) {}

TempFile::TempFile(TempFile&& other) noexcept
    : file_(std::move(other.file_)), path_(std::move(other.path_)), placed_(other.placed_) {
    // The source no longer owns the file, so its destructor must not delete it.
    other.placed_ = true;
}

TempFile::~TempFile() {
    // The handle shares nothing, so deleting by name would fail while it is open.
    file_.reset();
    if (!placed_ && !path_.empty()) DeleteFileW(path_.c_str());
}

std::expected<TempFile, std::string> TempFile::create(std::string_view folder) {
    // A taken name is the only reason to try again; with 36^6 names it practically never repeats.
    DWORD error = ERROR_FILE_EXISTS;
    // The initial error value lets the first attempt run; a missing folder, for instance, ends the
    // loop at once.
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
        // WriteFile takes a 32-bit count, so 2.5 GiB is requested as 1, 1 and 0.5 GiB.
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
        if (placement == Placement::replace_existing && !FlushFileBuffers(file_))
            return std::unexpected(GetLastError());
        file_.reset();
    }
    const DWORD flags = placement == Placement::replace_existing ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(path_.c_str(), native::w(target).c_str(), flags)) return std::unexpected(GetLastError());
    placed_ = true;
    return {};
}

Leftovers sweep_leftovers(std::string_view folder, std::span<const std::uint8_t> signature,
                          bool (*complete)(HANDLE file)) {
    const std::wstring pattern = native::w(join(folder, ".tmp*"));
    WIN32_FIND_DATAW entry;
    const native::FileSearch search(FindFirstFileW(pattern.c_str(), &entry));
    Leftovers found;
    if (!search.valid()) return found;
    do {
        const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        if ((entry.dwFileAttributes & skipped) || !named_like_ours(entry.cFileName)) continue;
        std::string path = join(folder, native::utf8(entry.cFileName));
        switch (sweep_one(native::w(path), signature, complete)) {
        case Leftover::cut_short:
            ++found.removed;
            break;
        case Leftover::complete:
            found.complete.push_back(std::move(path));
            break;
        case Leftover::other:
            break;
        }
    } while (FindNextFileW(search, &entry));
    return found;
}

}  // namespace files
