/*
 * Takes an image to recognised UTF-8 text and holds the steps that need no engine. ocr starts the
 * runtime, obtains three factories and passes them to recognize. That function calls back into
 * this code: ocr_input prepares the pixels, ocr_text checks the result and ocr_unavailable words a
 * failure.
 */
#include "storage/ocr.hpp"

#include "native/text.hpp"
#include "storage/ocr_engine.hpp"
#include "storage/texts.hpp"
#include "storage/winrt.hpp"

#include "image/image_ops.hpp"

#include <algorithm>
#include <cstdio>

namespace storage {

namespace {

std::string hex_code(long code) {
    char hex[16];
    // The unsigned cast prints a negative code as its bit pattern: -2147221164 becomes 0x80040154.
    // That takes 11 bytes with the terminator, so it fits in hex.
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return hex;
}

// The runtime's own failure is not the OCR component's: the system's text says what went wrong.
std::string initialisation_failure(HRESULT code) {
    const std::optional<std::string> text = native::system_text(static_cast<DWORD>(code));
    return text ? *text + " (" + hex_code(code) + ")" : hex_code(code);
}

// The Unicode White_Space characters.
bool white(wchar_t c) {
    // None of these characters lies outside the 16-bit range, so testing single UTF-16 units is
    // enough.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::uint32_t scaled(std::uint32_t side, double scale) {
    // Truncation can reach zero: a side of 1 at scale 0.5 gives 0, which is raised to 1 so that
    // the image keeps some area.
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(side * scale));
}

}  // namespace

std::expected<std::string, std::string> ocr(const image::Image& image) {
    const winrt::Scope runtime;
    if (FAILED(runtime.result())) return std::unexpected(initialisation_failure(runtime.result()));
    // Declared after the scope: every factory is released before the runtime is uninitialised.
    auto engines = winrt::factory<abi::IOcrEngineStatics>(abi::ocr_engine_class, abi::iid_ocr_engine_statics);
    if (!engines) return std::unexpected(ocr_unavailable(engines.error()));
    auto bitmaps =
        winrt::factory<abi::ISoftwareBitmapStatics>(abi::software_bitmap_class, abi::iid_software_bitmap_statics);
    if (!bitmaps) return std::unexpected(ocr_unavailable(bitmaps.error()));
    auto buffers = winrt::factory<abi::ICryptographicBufferStatics>(abi::cryptographic_buffer_class,
                                                                    abi::iid_cryptographic_buffer_statics);
    if (!buffers) return std::unexpected(ocr_unavailable(buffers.error()));
    // The factories are passed as plain pointers, so the three locals must stay alive until
    // recognize returns. The time limit is left at its default.
    return recognize({engines->get(), bitmaps->get(), buffers->get()}, image);
}

std::string ocr_unavailable(long code) {
    return std::string(native::tr(texts::ocr_unavailable)) + " (" + hex_code(code) + ")";
}

GreyImage ocr_input(const image::Image& image, std::uint32_t limit) {
    // Converting first means the resize below handles one byte per pixel.
    GreyImage grey{image.width, image.height, image::greyscale(image)};
    const std::uint32_t longer = std::max(image.width, image.height);
    if (longer <= limit) return grey;
    // One factor for both sides keeps the proportions: 4000 x 3000 with a limit of 2000 gives 0.5
    // and so 2000 x 1500.
    const double scale = static_cast<double>(limit) / static_cast<double>(longer);
    const std::uint32_t width = scaled(image.width, scale);
    const std::uint32_t height = scaled(image.height, scale);
    grey.pixels = image::resize_triangle_grey(grey.pixels, image.width, image.height, width, height);
    grey.width = width;
    grey.height = height;
    return grey;
}

std::expected<std::string, std::string> ocr_text(std::wstring_view text) {
    // all_of is true for an empty range, so empty text is reported as no text too.
    if (std::all_of(text.begin(), text.end(), white)) return std::unexpected(std::string(native::tr(texts::no_text)));
    return native::utf8(text);
}

}  // namespace storage
