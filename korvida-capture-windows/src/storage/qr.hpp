#pragma once
// Reading the QR code in an image for the editor's "Read QR code" command (runs on a worker).

#include <expected>
#include <string>

#include "image/image.hpp"

namespace storage {

// The text of the first QR code that decodes, candidates taken in the reader's order (dark on
// light top to bottom, then light on dark). Kanji segments and data under a known character set's
// ECI designator arrive converted to UTF-8; other data must be UTF-8 itself. That code's data not
// being UTF-8 ends the search with a message even if a later code would read; no code decoding
// gives the other message. Both messages are in the user-interface language.
std::expected<std::string, std::string> qr(const image::Image& image);

}  // namespace storage
