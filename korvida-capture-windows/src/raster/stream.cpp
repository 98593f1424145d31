/*
 * Implements the COM streams that image encoders write into, one over a byte vector and one over a
 * file handle. The shared base does reference counting, interface lookup and seek arithmetic,
 * asking the derived class for its length. The file stream gathers adjacent writes in a buffer and
 * drains it before a read, a resize or a write elsewhere, so the file sees operations in the order
 * they were made. Its first write error sticks: later writes, reads and flushes fail with that
 * code.
 */
#include "raster/stream.hpp"

#include "native/text.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace raster {

std::optional<std::string> Stream::failure() const {
    if (error_ == 0) return std::nullopt;
    return native::system_message(error_);
}

HRESULT Stream::QueryInterface(REFIID id, void** out) {
    if (!out) return E_POINTER;
    if (id == IID_IUnknown || id == IID_ISequentialStream || id == IID_IStream) {
        *out = static_cast<IStream*>(this);
        // The caller receives its own reference and must Release it.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// COM allows AddRef and Release from any thread, so the count is atomic.
ULONG Stream::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG Stream::Release() {
    // The count starts at one for the creator. The result is kept in a local because the member is
    // gone after the delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT Stream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
// Flushing is the caller's decision (FileStream::flush), not the encoder's.
HRESULT Stream::Commit(DWORD) { return S_OK; }
HRESULT Stream::Revert() { return E_NOTIMPL; }
HRESULT Stream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT Stream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT Stream::Clone(IStream**) { return E_NOTIMPL; }

HRESULT Stream::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    // The name stays null whatever flags were passed, so the caller has no string to free.
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = length();
    stat->grfMode = STGM_READWRITE;
    return S_OK;
}

HRESULT Stream::fail(DWORD code) {
    if (error_ == 0) error_ = code;
    // Built from error_, not code, so a second failure still answers with the first reason.
    return HRESULT_FROM_WIN32(error_);
}

std::optional<std::uint64_t> Stream::target(LARGE_INTEGER move, DWORD origin, std::uint64_t position) const {
    std::int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = static_cast<std::int64_t>(position);
        break;
    case STREAM_SEEK_END:
        base = static_cast<std::int64_t>(length());
        break;
    default:
        return std::nullopt;
    }
    const std::int64_t offset = move.QuadPart;
    // Moving by -11 from position 10 is refused, while -10 lands on 0.
    if (offset < 0 && base < -offset) return std::nullopt;
    // Compares by subtraction, since computing base + offset first could overflow the signed type.
    if (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset) return std::nullopt;
    return static_cast<std::uint64_t>(base + offset);
}

// ---- MemoryStream

native::ComPtr<MemoryStream> MemoryStream::create() {
    // No AddRef follows: a new stream already counts one reference, the one stored in this
    // pointer.
    native::ComPtr<MemoryStream> stream;
    *stream.put() = new MemoryStream();
    return stream;
}

HRESULT MemoryStream::Read(void* data, ULONG size, ULONG* done) {
    if (!data && size > 0) return STG_E_INVALIDPOINTER;
    // Seek may leave the cursor beyond the end, where a plain subtraction would wrap to a huge
    // count.
    const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const std::size_t count = std::min<std::size_t>(size, available);
    if (count > 0) std::memcpy(data, bytes_.data() + position_, count);
    position_ += count;
    if (done) *done = static_cast<ULONG>(count);
    // A short read is still a success: with 2 bytes left and 4 requested, 2 are copied and S_FALSE
    // returned.
    return count == size ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* data, ULONG size, ULONG* done) {
    if (!data && size > 0) return STG_E_INVALIDPOINTER;
    // resize fills any gap with zeros: 2 bytes written at position 10 of a 4-byte vector make it
    // 12 long, with bytes 4 to 9 zero. A write inside the vector leaves its length alone.
    if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
    if (size > 0) std::memcpy(bytes_.data() + position_, data, size);
    position_ += size;
    if (done) *done = size;
    return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    const auto next = target(move, origin, position_);
    if (!next || *next > std::numeric_limits<std::size_t>::max() / 2) return STG_E_INVALIDFUNCTION;
    // Seeking past the end changes no bytes; the vector grows on a later write.
    position_ = static_cast<std::size_t>(*next);
    if (position) position->QuadPart = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size) {
    if (size.QuadPart > std::numeric_limits<std::size_t>::max() / 2) return STG_E_MEDIUMFULL;
    // The cursor stays where it was, even if it now lies past the end.
    bytes_.resize(static_cast<std::size_t>(size.QuadPart));
    return S_OK;
}

// ---- FileStream

FileStream::FileStream(HANDLE file) : file_(file) {
    buffer_.reserve(buffer_size);
    LARGE_INTEGER size{};
    // An existing file's size counts from the start, so seeks from the end work before anything is
    // written.
    if (GetFileSizeEx(file_, &size)) length_ = static_cast<std::uint64_t>(size.QuadPart);
}

native::ComPtr<FileStream> FileStream::create(HANDLE file) {
    native::ComPtr<FileStream> stream;
    *stream.put() = new FileStream(file);
    return stream;
}

bool FileStream::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // The offset travels with each write, so the handle's own file pointer, which SetSize
        // moves, does not matter. It is split in halves: 0x100000010 becomes OffsetHigh 1 and
        // Offset 0x10.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // WriteFile takes a 32-bit count, so larger spans go out in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), chunk, &written, &at)) {
            fail(GetLastError());
            return false;
        }
        // A disk file either takes the whole chunk or fails; no progress at all is a fault of
        // the device, reported as such rather than looping forever.
        if (written == 0) {
            fail(ERROR_WRITE_FAULT);
            return false;
        }
        offset += written;
        bytes = bytes.subspan(written);
    }
    return true;
}

bool FileStream::drain() {
    if (error_ != 0) return false;
    if (buffer_.empty()) return true;
    const bool ok = write_at(buffer_offset_, buffer_);
    // Cleared even after a failure; the recorded error keeps later calls from reporting success
    // for the lost bytes.
    buffer_.clear();
    return ok;
}

std::expected<void, std::string> FileStream::flush() {
    // drain returns false only with an error recorded, so failure() has a text to dereference.
    if (!drain()) return std::unexpected(*failure());
    return {};
}

HRESULT FileStream::Write(const void* data, ULONG size, ULONG* done) {
    if (!data && size > 0) return STG_E_INVALIDPOINTER;
    // Set first so that every failure below reports zero bytes written.
    if (done) *done = 0;
    if (error_ != 0) return HRESULT_FROM_WIN32(error_);
    // The buffer holds one contiguous run; a write elsewhere (after a seek) starts a new run.
    if (!buffer_.empty() && position_ != buffer_offset_ + buffer_.size() && !drain()) return HRESULT_FROM_WIN32(error_);
    if (buffer_.empty()) buffer_offset_ = position_;
    std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data), size);
    // With 8000 bytes buffered from offset 0, a 500-byte write would exceed 8192, so the 8000 are
    // drained and the 500 begin a new run at 8000. A total of exactly 8192 still fits.
    if (buffer_.size() + bytes.size() > buffer_size) {
        if (!drain()) return HRESULT_FROM_WIN32(error_);
        buffer_offset_ = position_;
        // A block this large bypasses the buffer. It goes out after the drain, so older bytes
        // cannot overwrite newer ones.
        if (bytes.size() >= buffer_size) {
            if (!write_at(position_, bytes)) return HRESULT_FROM_WIN32(error_);
            // Leaves nothing for the insert below, while the cursor still advances by the full
            // size.
            bytes = {};
        }
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    position_ += size;
    // Going back to patch an earlier header must not shorten the length.
    length_ = std::max(length_, position_);
    if (done) *done = size;
    return S_OK;
}

HRESULT FileStream::Read(void* data, ULONG size, ULONG* done) {
    if (!data && size > 0) return STG_E_INVALIDPOINTER;
    if (done) *done = 0;
    // Buffered bytes must be in the file first, or the read would return stale content.
    if (!drain()) return HRESULT_FROM_WIN32(error_);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position_);
    at.OffsetHigh = static_cast<DWORD>(position_ >> 32);
    DWORD read = 0;
    // Reading at or past the end with an explicit offset fails with ERROR_HANDLE_EOF; that counts
    // as zero bytes read.
    if (!ReadFile(file_, data, size, &read, &at) && GetLastError() != ERROR_HANDLE_EOF) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    position_ += read;
    if (done) *done = read;
    return read == size ? S_OK : S_FALSE;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    const auto next = target(move, origin, position_);
    if (!next) return STG_E_INVALIDFUNCTION;
    // Only the cursor moves. The buffer is kept, and the next Write drains it if the new position
    // does not continue the run.
    position_ = *next;
    if (position) position->QuadPart = position_;
    return S_OK;
}

HRESULT FileStream::SetSize(ULARGE_INTEGER size) {
    // Bytes drained after the resize could extend a file that had just been cut.
    if (!drain()) return HRESULT_FROM_WIN32(error_);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size.QuadPart);
    if (!SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) return fail(GetLastError());
    length_ = size.QuadPart;
    return S_OK;
}

}  // namespace raster
