/*
 * Picks a starting text size and restyles marks by returning changed copies, leaving the mark
 * passed in as it was.
 */
#include "editor/sizes.hpp"

#include <memory>
#include <variant>

#include "editor/marks.hpp"
#include "editor/step.hpp"

namespace document {

Size starting_text_size(std::uint32_t image_height) {
    // Divided as a double, so a height of 239 gives 23.9 and falls short of medium's 24, while 240
    // just reaches it.
    const double tenth = image_height / 10.0;
    if (row(Size::medium).text_size <= tenth) return Size::medium;
    return Size::small;
}

Item recoloured(const Item& item, Colour colour) {
    Item out = item;
    out.colour = colour;
    auto* label = std::get_if<Text>(&out.content);
    if (!label || !label->bitmap) return out;
    image::Image bitmap = *label->bitmap;
    // The fourth byte of each pixel, its alpha, is left alone: it holds the label's coverage.
    for (std::size_t i = 0; i + 3 < bitmap.pixels.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c) bitmap.pixels[i + c] = colour[c];
    // A new bitmap, because the copied item still shares the old one with the original.
    label->bitmap = std::make_shared<const image::Image>(std::move(bitmap));
    return out;
}

Item resized(const Item& item, Size size) {
    Item out = item;
    const SizeRow& r = row(size);
    out.width = r.width;
    out.text_size = r.text_size;
    out.blur = r.blur;
    if (std::holds_alternative<Step>(out.content) && !out.points.empty()) {
        const Box box = bounds(out);
        const Box square = step_box({(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2}, r.width);
        out.points = {square.min, square.max};
    }
    return out;
}

}  // namespace document
