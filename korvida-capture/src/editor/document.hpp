#pragma once
// The annotation document: a base image, the marks drawn over it, the selected mark and a bounded
// undo/redo history of whole-state snapshots. Pixel buffers (the base image and mark bitmaps) are
// immutable once shared, so a snapshot copies the marks and shares the buffers.
// A document belongs to the one thread that runs its editor window; the buffers themselves may be
// handed to other threads (their reference counts are thread-safe).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "image/image.hpp"

namespace document {

// A shared, never-again-written RGBA buffer.
using Pixels = std::shared_ptr<const image::Image>;

// Red, green, blue, alpha; straight alpha.
using Colour = std::array<std::uint8_t, 4>;

// In pixels of the base image: origin at its top-left corner, y downwards; never clamped to it.
struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The editor's tools and the kinds of shape marks; the values are fixed.
// The first ten are the original tool box; later tools come after them so that those keep their
// values and places. The pixelate tool makes blur marks with the pixelate flag set.
enum class Tool : std::uint8_t {
    select,
    arrow,
    rect,
    ellipse,
    line,
    pen,
    text,
    callout,
    blur,
    crop,
    step,
    highlight,
    pixelate
};

struct ToolRow {
    Tool tool;
    std::string_view id;
    std::string_view symbol;  // names the tool's icon
    std::string_view english;
    std::string_view korean;
};

// In value order, which is also the order of the editor's tool box.
inline constexpr std::array<ToolRow, 13> tools{{
    {Tool::select, "select", "arrow.up.left", "Select", "선택"},
    {Tool::arrow, "arrow", "arrow.up.right", "Arrow", "화살표"},
    {Tool::rect, "rect", "rectangle", "Rectangle", "사각형"},
    {Tool::ellipse, "ellipse", "circle", "Ellipse", "원"},
    {Tool::line, "line", "line.diagonal", "Line", "직선"},
    {Tool::pen, "pen", "pencil", "Pen", "펜"},
    {Tool::text, "text", "textformat", "Text", "텍스트"},
    {Tool::callout, "callout", "text.bubble", "Callout", "콜아웃"},
    {Tool::blur, "blur", "circle.lefthalf.filled", "Blur", "블러"},
    {Tool::crop, "crop", "crop", "Crop", "자르기"},
    {Tool::step, "step", "number.circle.fill", "Step number", "번호"},
    {Tool::highlight, "highlight", "highlighter", "Highlighter", "형광펜"},
    {Tool::pixelate, "pixelate", "checkerboard.rectangle", "Pixelate", "모자이크"},
}};

// row() indexes the table by value, so the rows must stay in value order.
static_assert([] {
    for (std::size_t i = 0; i < tools.size(); ++i) {
        if (static_cast<std::size_t>(tools[i].tool) != i) return false;
    }
    return true;
}());

constexpr const ToolRow& row(Tool tool) { return tools[static_cast<std::size_t>(tool)]; }

// A vector mark: arrow, rect, ellipse, line, pen, highlight or blur.
struct Shape {
    Tool kind = Tool::arrow;
};

// A bitmap shown in the bounding box of the mark's points.
struct Image {
    Pixels bitmap;
};

// A text label (no tail) or a callout (tail: the point its pointer marks). The bitmap is the label
// drawn in the mark's colour with glyph coverage as alpha.
struct Text {
    std::string text;
    Pixels bitmap;
    std::optional<Point> tail;
};

// A numbered step: a disc filled in the mark's colour, inscribed in the box of the points, with
// the number in white digits.
struct Step {
    std::uint32_t number = 1;
};

using Content = std::variant<Shape, Image, Text, Step>;

// One mark. points is never empty: arrow and line use the first and last, pen all of them, the
// others the bounding box of all of them.
struct Item {
    std::vector<Point> points;
    Content content;
    Colour colour{};
    float width = 0;      // stroke width in image pixels
    float text_size = 0;  // font height the label bitmap was drawn with
    float blur = 0;       // blur strength; rendering clamps it to 1..80
    bool pixelate = false;
    bool fill = false;
};

// How a turn or flip moves the image and everything on it.
enum class Turn : std::uint8_t { clockwise, counter_clockwise, flip_horizontal, flip_vertical };

// One complete snapshot, and the shape of the current state.
struct State {
    std::optional<std::size_t> selected;  // may be stale: compare with items.size() before use
    std::vector<Item> items;              // later marks are drawn over earlier ones
    Pixels image;                         // the base image, never null
};

// History limits: snapshots kept, and bytes of distinct pixel buffers they may keep alive.
inline constexpr std::size_t history_entries = 50;
inline constexpr std::uint64_t history_bytes = 134'217'728;

// Every change goes through checkpoint first; an operation whose precondition fails changes
// nothing and records nothing.
struct Document {
    State current;
    std::vector<State> undo_list;  // oldest first
    std::vector<State> redo_list;  // the most recently undone state last

    // A document showing base with no marks and no history.
    explicit Document(image::Image base);

    // Records the current state: empties redo_list, appends a snapshot sharing the pixel buffers
    // and prunes undo_list to the entry and byte limits, never dropping the newest snapshot.
    void checkpoint();

    // Appends the mark and selects it. A mark without points is refused.
    void add(Item item);

    void undo();
    void redo();

    // Removes the selected mark and clears the selection; a stale selection does nothing.
    void remove_selected();

    // Moves every point of mark index (and a callout's tail) by (dx, dy).
    void translate(std::size_t index, float dx, float dy);

    // Keeps the pixels inside the rectangle spanned by two corners (any order), widened to whole
    // pixels and clamped to the image, and shifts the marks with it. A rectangle with no area
    // (or a non-number corner), or one covering the whole image, does nothing.
    void crop(Point a, Point b);

    // Replaces mark index by item (one undo step); an index out of range or an item without
    // points does nothing. Resizing, restyling and re-editing a mark all come through here.
    void replace(std::size_t index, Item item);

    // Turns the image, every point, every tail and every bitmap 90 degrees clockwise.
    void rotate();

    // Turns or mirrors the image, and every point, tail and bitmap with it, as one undo step.
    // A step's number stays upright: only its box moves.
    void transform(Turn turn);

    // A new image of the base image's size with every mark burned in, in list order. Changes
    // nothing; degenerate marks (non-finite coordinates, nothing inside the image) draw nothing.
    image::Image render() const;
};

// The state's base image with its marks burned in, as Document::render does for the current one;
// the editor renders a mark being dragged this way without touching the history.
image::Image render(const State& state);

}  // namespace document
