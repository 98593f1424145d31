#pragma once
// The editor's three sizes, and restyling a mark after it is drawn.

#include <array>
#include <cstdint>

#include "editor/document.hpp"

namespace document {

enum class Size : std::uint8_t { small, medium, large };

// What one size means for each kind of mark: the stroke width (a highlighter band is three
// times it, a step's disc follows it too), the label's font height in image pixels and the blur
// strength (a pixelate mark's block size).
struct SizeRow {
    Size size;
    float width;
    float text_size;
    float blur;
};

inline constexpr std::array<SizeRow, 3> sizes{{
    {Size::small, 2, 16, 8},
    {Size::medium, 4, 24, 15},
    {Size::large, 8, 40, 30},
}};

constexpr const SizeRow& row(Size size) { return sizes[static_cast<std::size_t>(size)]; }

// The text size an editor starts with for an image this high: medium, unless that is more than a
// tenth of the height; then the largest size that is not, and small when none is.
Size starting_text_size(std::uint32_t image_height);

// The mark in another colour. A label's bitmap is redrawn in it with the same coverage; a
// picture keeps its pixels.
Item recoloured(const Item& item, Colour colour);

// The mark at another size: its width, text size and blur strength from the size's row, and a
// step's box remade around its centre for the new width. A label's bitmap is not redrawn here:
// fonts belong to the platform, so the editor draws the label again at the new text size.
Item resized(const Item& item, Size size);

}  // namespace document
