#pragma once
// Every file the program writes starts as a temporary file beside its destination, named ".tmp"
// and 6 random characters, and takes its final name by a rename; until then nothing at the
// destination changes. A temporary file that was not moved into place is deleted.

#include "native/handles.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

enum class Placement {
    keep_existing,     // fail with ERROR_ALREADY_EXISTS when the name is taken
    replace_existing,  // replace a file of that name in one step
};

class TempFile {
public:
    // A new, empty file in folder, open for reading and writing and shared with nobody. Fails with
    // the system's text (a missing or read-only folder, a full disk).
    static std::expected<TempFile, std::string> create(std::string_view folder);

    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Closes the file and deletes it unless it was moved into place.
    ~TempFile();

    // Open until the first move_to; writers borrowing it must be done by then.
    HANDLE handle() const { return file_; }
    const std::wstring& path() const { return path_; }

    // Writes all of bytes at the current file position; the system's text on failure.
    std::expected<void, std::string> write(std::span<const std::uint8_t> bytes);

    // Closes the file and renames it to target (a full path in the same folder). On failure the
    // system's error code is returned and the temporary file stays, so that the caller can try
    // another name; it is deleted on destruction. Replacing first forces the bytes to disk, so a
    // crash cannot leave the old name pointing at a file whose content was never written.
    std::expected<void, DWORD> move_to(std::string_view target, Placement placement);

private:
    TempFile(native::Handle file, std::wstring path);
    native::Handle file_;
    std::wstring path_;
    bool placed_ = false;
};

// What a save that the end of the process interrupted left in folder (the process ended between
// creating a temporary file and moving it into place): files named exactly like ours, ".tmp" and 6
// lower-case letters or digits, that are empty or begin with signature, and that nobody holds open.
// Such a file is deleted unless complete says it holds a finished file (complete gets it open, with
// nobody else able to open it); the finished ones are returned for the caller to keep. Anything
// else stays, whatever its name: a folder, a link, other content, other letter case, an extension.
// A folder that cannot be listed gives nothing.
struct Leftovers {
    std::size_t removed = 0;
    std::vector<std::string> complete;
};
Leftovers sweep_leftovers(std::string_view folder, std::span<const std::uint8_t> signature,
                          bool (*complete)(HANDLE file));

}  // namespace files
