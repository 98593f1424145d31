#pragma once
// The bitmap of a text label or callout, drawn once when the mark is made.

#include "editor/document.hpp"
#include "image/image.hpp"

#include <optional>
#include <string_view>

namespace editor {

// Bitmaps are cut off beyond these sizes, in pixels.
inline constexpr int label_max_width = 16000;
inline constexpr int label_max_height = 512;

// The text on one line in "Segoe UI" of character height text_size image pixels, with 2 pixels
// of room on every side: each pixel is colour (its alpha ignored) with the glyph coverage as
// alpha. Spaces at either end are kept and '&' is drawn as itself. Nothing when GDI cannot give
// a device context or a bitmap.
std::optional<image::Image> label_bitmap(std::string_view text, float text_size, document::Colour colour);

}  // namespace editor
