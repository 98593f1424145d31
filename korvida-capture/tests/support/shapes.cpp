/*
 * Packs the arguments into a document::Item holding a Shape of the given kind; fields not assigned
 * here keep the defaults of Item.
 */
#include "shapes.hpp"

#include <utility>

namespace mark_fixture {

document::Item shape(document::Tool kind, std::vector<document::Point> points, float width, document::Colour colour,
                     bool fill) {
    document::Item item;
    item.points = std::move(points);
    item.content = document::Shape{kind};
    item.colour = colour;
    item.width = width;
    item.fill = fill;
    return item;
}

}  // namespace mark_fixture
