#include "clipboard.hpp"

#include <cstring>

namespace test_support {

namespace {

// Event names unique to this process and this holder: a previous holder's helper may still have
// its events open while the next one starts.
std::wstring holder_tag() {
    static unsigned counter = 0;
    return L"KorvidaClipboardTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

}  // namespace

ClipboardReader::ClipboardReader() {
    // After five seconds without success open_ stays false, so callers check open() before
    // reading.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(open_ = OpenClipboard(nullptr) != 0) && std::chrono::steady_clock::now() < end) Sleep(10);
}

ClipboardReader::~ClipboardReader() {
    if (open_) CloseClipboard();
}

std::optional<std::vector<std::uint8_t>> ClipboardReader::bytes(UINT format) const {
    const HANDLE data = GetClipboardData(format);
    if (!data) return std::nullopt;
    const auto* start = static_cast<const std::uint8_t*>(GlobalLock(data));
    if (!start) return std::nullopt;
    // GlobalSize can exceed the size asked for at allocation, so bytes may follow the real data.
    std::vector<std::uint8_t> copy(start, start + GlobalSize(data));
    GlobalUnlock(data);
    return copy;
}

std::optional<std::wstring> clipboard_text() {
    const ClipboardReader reader;
    if (!reader.open()) return std::nullopt;
    const auto bytes = reader.bytes(CF_UNICODETEXT);
    if (!bytes || bytes->size() < 2) return std::nullopt;
    // An odd last byte is dropped: 5 bytes give 2 characters.
    std::wstring text(bytes->size() / 2, L'\0');
    std::memcpy(text.data(), bytes->data(), text.size() * 2);
    return text.substr(0, text.find(L'\0'));
}

// Members are initialized in the order of their declaration, so both events exist before the
// helper starts and looks for them.
HeldClipboard::HeldClipboard()
    : tag_(holder_tag()),
      held_(CreateEventW(nullptr, TRUE, FALSE, (tag_ + L"-held").c_str())),
      release_(CreateEventW(nullptr, TRUE, FALSE, (tag_ + L"-release").c_str())),
      helper_(L"clipboard_holder.exe", tag_ + L"-held " + tag_ + L"-release") {}

HeldClipboard::~HeldClipboard() { let_go(); }

bool HeldClipboard::holding() const { return helper_.started() && WaitForSingleObject(held_, 10000) == WAIT_OBJECT_0; }

std::optional<DWORD> HeldClipboard::let_go() {
    // The event is manual-reset and stays set, so the destructor can call this again after a test
    // did.
    SetEvent(release_);
    return helper_.wait(std::chrono::seconds(10));
}

}  // namespace test_support
