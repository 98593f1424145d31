#pragma once
// The seekable byte writers that image encoders write into: a file behind an 8 KiB buffer and a
// growable byte vector. Both are COM streams, because that is what the platform's encoders take;
// both remember the first error they met, so that an encoder's vaguer failure can be reported
// with the writer's own reason (a full disk, a removed file).

#include "native/handles.hpp"

#include <objidl.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace raster {

// Reference counting, interface lookup and the parts of IStream no encoder needs. Instances live
// on the heap and are held through native::ComPtr.
class Stream : public IStream {
public:
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The system's text for the first error this writer met, if any.
    std::optional<std::string> failure() const;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override;

protected:
    Stream() = default;
    virtual ~Stream() = default;
    // The stream's current length in bytes, for Stat and seeks from the end.
    virtual std::uint64_t length() const = 0;
    // Records code as the stream's failure unless one is already recorded; returns its HRESULT.
    HRESULT fail(DWORD code);
    // A new position from a seek request, or nothing when it would fall before the start.
    std::optional<std::uint64_t> target(LARGE_INTEGER move, DWORD origin, std::uint64_t position) const;
    DWORD error_ = 0;

private:
    LONG references_ = 1;
};

// An in-memory byte vector with a cursor. Writing past the end grows it; a gap left by a seek
// beyond the end reads as zero bytes.
class MemoryStream final : public Stream {
public:
    static native::ComPtr<MemoryStream> create();
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* done) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* done) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;

private:
    MemoryStream() = default;
    std::uint64_t length() const override { return bytes_.size(); }
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// A file, given as a handle open for reading and writing that the caller keeps open for the
// stream's lifetime, written through an 8 KiB buffer. Bytes still in the buffer reach the file
// only with flush(), which the caller must call after encoding; destruction does not flush.
class FileStream final : public Stream {
public:
    static constexpr std::size_t buffer_size = 8 * 1024;
    static native::ComPtr<FileStream> create(HANDLE file);
    // Writes out the buffer; the system's text when that (or an earlier write) failed.
    std::expected<void, std::string> flush();

    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* done) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* done) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;

private:
    explicit FileStream(HANDLE file);
    std::uint64_t length() const override { return length_; }
    bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    bool drain();

    HANDLE file_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
    std::uint64_t position_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace raster
