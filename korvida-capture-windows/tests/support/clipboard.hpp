#pragma once
// The clipboard as another program sees it: read back after a copy, or held open by another
// process so that a copy finds it busy.

#include "native/handles.hpp"
#include "process.hpp"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// The clipboard opened for reading. Wine's bridge to the X clipboard opens it briefly after every
// change, so opening is retried for a while.
class ClipboardReader {
public:
    ClipboardReader();
    ~ClipboardReader();
    ClipboardReader(const ClipboardReader&) = delete;
    ClipboardReader& operator=(const ClipboardReader&) = delete;
    bool open() const { return open_; }
    // The whole global block of format, nothing when it is not offered.
    std::optional<std::vector<std::uint8_t>> bytes(UINT format) const;

private:
    bool open_ = false;
};

// The clipboard's CF_UNICODETEXT up to its terminating null; nothing when it cannot be read.
std::optional<std::wstring> clipboard_text();

// Another process (second_programs/clipboard_holder, built beside the test) holding the clipboard open
// with a window of its own until it is told to let go, at the latest when this object goes.
class HeldClipboard {
public:
    HeldClipboard();
    ~HeldClipboard();
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

    // Waits until the helper holds the clipboard; false when it never did.
    bool holding() const;
    // Tells the helper to close the clipboard; its exit code once it ended.
    std::optional<DWORD> let_go();

private:
    std::wstring tag_;
    native::Handle held_, release_;
    Process helper_;
};

}  // namespace test_support
