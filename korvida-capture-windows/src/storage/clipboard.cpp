#include "storage/clipboard.hpp"

#include "native/byte_order.hpp"
#include "native/text.hpp"
#include "raster/write.hpp"

#include <windows.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace storage {

namespace {

constexpr const char* held_elsewhere = "The native clipboard is not accessible due to being held by another party.";
constexpr const char* not_convertible =
    "The image or the text that was about to be transferred to/from the clipboard could not be converted to the "
    "appropriate format.";

std::unexpected<std::string> unknown(std::string_view step, DWORD code) {
    return std::unexpected("Unknown error while interacting with the clipboard: " + std::string(step) + ": " +
                           native::system_message(code));
}

// Movable global memory for SetClipboardData; freed unless the clipboard took it over.
class GlobalBlock {
public:
    explicit GlobalBlock(std::size_t size) : block_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
    ~GlobalBlock() {
        if (block_) GlobalFree(block_);
    }
    GlobalBlock(GlobalBlock&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    GlobalBlock& operator=(GlobalBlock&&) = delete;
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL get() const { return block_; }
    HGLOBAL release() { return std::exchange(block_, nullptr); }

private:
    HGLOBAL block_;
};

// One clipboard format's data, prepared before the clipboard is opened so that it is held only
// briefly, and written straight into the memory the clipboard takes over.
struct Payload {
    UINT format;
    GlobalBlock block;
};

template <typename Fill>
std::expected<Payload, std::string> payload(UINT format, std::size_t size, Fill fill) {
    GlobalBlock block(size);
    if (!block.get()) return unknown("GlobalAlloc", GetLastError());
    void* target = GlobalLock(block.get());
    if (!target) return unknown("GlobalLock", GetLastError());
    fill(static_cast<std::uint8_t*>(target));
    GlobalUnlock(block.get());
    return Payload{format, std::move(block)};
}

// The clipboard opened by this thread for the lifetime of the object. The owner is a hidden
// message-only window of this thread: Windows documents that SetClipboardData fails after
// EmptyClipboard when the clipboard was opened without an owner, and under Wine such an opening
// does not even keep other processes out.
class Session {
public:
    Session()
        : owner_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                 nullptr)),
          owner_error_(owner_ ? 0 : GetLastError()) {
        if (!owner_) return;
        for (int attempt = 1; attempt <= 6 && !open_; ++attempt) {
            if (attempt > 1) Sleep(5);
            open_ = OpenClipboard(owner_) != 0;
        }
    }
    ~Session() {
        if (open_) CloseClipboard();
        if (owner_) DestroyWindow(owner_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::expected<void, std::string> ready() const {
        if (!owner_) return unknown("CreateWindowExW", owner_error_);
        if (!open_) return std::unexpected(held_elsewhere);
        return {};
    }

private:
    HWND owner_;
    DWORD owner_error_;
    bool open_ = false;
};

std::expected<void, std::string> replace_contents(std::vector<Payload> payloads) {
    const Session session;
    if (auto ready = session.ready(); !ready) return ready;
    if (!EmptyClipboard()) return unknown("EmptyClipboard", GetLastError());
    for (auto& placed : payloads) {
        if (!SetClipboardData(placed.format, placed.block.get())) return unknown("SetClipboardData", GetLastError());
        placed.block.release();  // the clipboard owns it now
    }
    return {};
}

// A bottom-up 32-bit DIB with a version 5 header and explicit channel masks: the layout that
// programs reading CF_DIBV5 agree on. Alpha stays straight (not premultiplied), as in the image.
std::expected<Payload, std::string> dib_v5(const image::Image& image) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(BITMAPV5HEADER);
    header.bV5Width = static_cast<LONG>(image.width);
    header.bV5Height = static_cast<LONG>(image.height);
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5SizeImage = static_cast<DWORD>(image.pixels.size());
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    header.bV5CSType = 0x73524742;  // LCS_sRGB; the SDK spells it as a multi-character literal
    header.bV5Intent = LCS_GM_IMAGES;

    return payload(CF_DIBV5, sizeof header + image.pixels.size(), [&](std::uint8_t* target) {
        std::memcpy(target, &header, sizeof header);
        const std::size_t row = std::size_t{image.width} * 4;
        std::uint8_t* rows = target + sizeof header;
        for (std::uint32_t y = 0; y < image.height; ++y)
            native::swap_red_blue(image.pixels.data() + y * row, rows + (image.height - 1 - y) * row, image.width);
    });
}

// The PNG stream under the registered "PNG" format, which programs that honour alpha prefer.
std::expected<Payload, std::string> png(const image::Image& image) {
    const UINT format = RegisterClipboardFormatW(L"PNG");
    if (!format) return unknown("RegisterClipboardFormatW", GetLastError());
    const auto stream = raster::MemoryStream::create();
    if (!raster::write(image, *stream.get(), raster::Format::png)) return std::unexpected(not_convertible);
    const std::vector<std::uint8_t>& bytes = stream->bytes();
    return payload(format, bytes.size(),
                   [&](std::uint8_t* target) { std::memcpy(target, bytes.data(), bytes.size()); });
}

// The DIB header holds signed sizes and a 32-bit byte count.
bool describable(const image::Image& image) {
    return image.width > 0 && image.height > 0 && image.width <= INT_MAX && image.height <= INT_MAX &&
           image::valid(image) && image.pixels.size() <= MAXDWORD - sizeof(BITMAPV5HEADER);
}

}  // namespace

std::expected<void, std::string> copy(const image::Image& image) {
    if (!describable(image)) return std::unexpected(not_convertible);
    auto dib = dib_v5(image);
    if (!dib) return std::unexpected(dib.error());
    auto stream = png(image);
    if (!stream) return std::unexpected(stream.error());
    std::vector<Payload> payloads;
    payloads.push_back(std::move(*dib));
    payloads.push_back(std::move(*stream));
    return replace_contents(std::move(payloads));
}

std::expected<void, std::string> copy_text(std::string_view text) {
    const std::wstring wide = native::w(text);
    auto unicode = payload(CF_UNICODETEXT, (wide.size() + 1) * sizeof(wchar_t), [&](std::uint8_t* target) {
        std::memcpy(target, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    });
    if (!unicode) return std::unexpected(unicode.error());
    std::vector<Payload> payloads;
    payloads.push_back(std::move(*unicode));
    return replace_contents(std::move(payloads));
}

}  // namespace storage
