#include "storage/ocr.hpp"

#include "storage/texts.hpp"

#include <windows.h>

#include <cstdio>

namespace storage {

std::expected<std::string, std::string> ocr(const image::Image&) {
    return std::unexpected(ocr_unavailable(E_NOTIMPL));
}

std::string ocr_unavailable(long code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return std::string(native::tr(texts::ocr_unavailable)) + " (" + hex + ")";
}

}  // namespace storage
