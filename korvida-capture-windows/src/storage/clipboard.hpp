#pragma once
// Results on the Windows clipboard. Each call opens the clipboard itself (six attempts 5 ms apart
// while another program holds it), empties it, places its formats and closes it again; the
// failure texts are English only.

#include "image/image.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace storage {

// Places image as CF_DIBV5 (32-bit, straight alpha kept) and as a "PNG" stream. An image that
// cannot be described (empty, or a buffer that does not match its size) fails before the
// clipboard is touched.
std::expected<void, std::string> copy(const image::Image& image);

// Places UTF-8 text as CF_UNICODETEXT; empty text leaves an empty Unicode text on the clipboard.
std::expected<void, std::string> copy_text(std::string_view text);

}  // namespace storage
