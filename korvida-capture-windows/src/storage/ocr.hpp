#pragma once
// Reading printed text in an image for the editor's "Recognize and copy text" command (runs on a
// worker).

#include "image.hpp"

#include <expected>
#include <string>

namespace storage {

// The text recognised in image, or a message in the user-interface language. The recogniser
// itself is not built yet: every call reports it unavailable, with E_NOTIMPL as the code.
std::expected<std::string, std::string> ocr(const image::Image& image);

// "Windows OCR is unavailable. …" followed by the failure code, as "(0x80040154)".
std::string ocr_unavailable(long code);

}  // namespace storage
