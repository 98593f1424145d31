// Changing a mark after it is drawn: the three sizes, restyling, and every edit of a selected mark
// as one step of the history.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/document.hpp"
#include "editor/handles.hpp"
#include "editor/sizes.hpp"
#include "editor/step.hpp"
#include "shapes.hpp"

namespace {

using document::Item;
using document::Point;
using document::Size;
using document::Tool;

// The switch lies between heights 239 and 240. A tenth of 240 is 24, and medium still holds when
// it is exactly a tenth; at 239 the tenth is 23.9 and small takes over.
TEST(Sizes, TextStartsAtMediumUnlessThatIsMoreThanATenthOfTheImage) {
    const struct {
        std::uint32_t height;
        Size size;
    } cases[] = {{2160, Size::medium}, {300, Size::medium}, {240, Size::medium}, {239, Size::small}, {40, Size::small}};
    for (const auto& c : cases) EXPECT_EQ(document::starting_text_size(c.height), c.size) << c.height;
}

// A label whose three pixels share one colour and differ only in alpha (0, 100 and 200), so a
// recolouring that disturbs the coverage shows in the bytes. The box from (5, 5) to (8, 6) is the
// bitmap's own 3 x 1.
Item label(document::Colour colour) {
    image::Image bitmap = image::blank(3, 1);
    for (std::uint8_t x = 0; x < 3; ++x) {
        std::uint8_t* p = bitmap.pixels.data() + image::offset(bitmap, x, 0);
        p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = static_cast<std::uint8_t>(x * 100);
    }
    Item item;
    item.points = {{5, 5}, {8, 6}};
    item.content = document::Text{"abc", std::make_shared<const image::Image>(std::move(bitmap)), std::nullopt};
    item.colour = colour;
    item.text_size = 24;
    return item;
}

TEST(Restyle, ALabelIsRedrawnInTheNewColourWithItsCoverage) {
    const Item before = label({218, 51, 57, 255});
    const Item after = document::recoloured(before, {0, 125, 126, 255});
    const auto& old_bitmap = *std::get<document::Text>(before.content).bitmap;
    const auto& bitmap = *std::get<document::Text>(after.content).bitmap;
    EXPECT_EQ(after.colour, (document::Colour{0, 125, 126, 255}));
    // The colour bytes are not scaled by alpha: 125 stays 125 at alpha 100, and even the fully
    // transparent first pixel takes the new colour.
    EXPECT_EQ(bitmap.pixels, (std::vector<std::uint8_t>{0, 125, 126, 0, 0, 125, 126, 100, 0, 125, 126, 200}));
    // Copies of an item share one bitmap through the pointer, so recolouring must put its result
    // in a new buffer; writing in place would change the earlier item too.
    EXPECT_EQ(old_bitmap.pixels[0], 218) << "the shared buffer is never written";
}

TEST(Restyle, ASizeSetsWidthTextAndBlurAndRemakesAStepAroundItsCentre) {
    Item blur = mark_fixture::shape(Tool::blur, {{0, 0}, {50, 50}});
    blur.pixelate = true;
    const Item large = document::resized(blur, Size::large);
    EXPECT_EQ(large.width, 8);
    EXPECT_EQ(large.text_size, 40);
    EXPECT_EQ(large.blur, 30);
    EXPECT_TRUE(large.pixelate);
    // A blur covers the area the user drew, so a new size changes its strength and leaves its
    // points alone.
    EXPECT_EQ(large.points, blur.points);

    // A step's box follows from its size, so it has to be rebuilt. The small box checked below is
    // 22 on a side, and its middle, ((89 + 111) / 2, (49 + 71) / 2), is still (100, 60).
    const document::Box box = document::step_box({100, 60}, 4);
    Item step;
    step.points = {box.min, box.max};
    step.content = document::Step{2};
    const Item small = document::resized(step, Size::small);
    EXPECT_EQ(small.points, (std::vector<Point>{{89, 49}, {111, 71}}));
}

// Each edit the editor makes of a selected mark goes through Document::replace: one undo step
// that brings the mark back exactly, and one redo step that makes it again.
TEST(MarkEdits, EveryEditOfASelectedMarkIsOneUndoStep) {
    const Item arrow = mark_fixture::shape(Tool::arrow, {{10, 10}, {50, 30}}, 4, {218, 51, 57, 255});
    Item retext = label({20, 30, 40, 255});
    std::get<document::Text>(retext.content).text = "new text";
    const struct {
        std::string name;
        Item before, after;
    } cases[] = {
        {"colour", arrow, document::recoloured(arrow, {0, 125, 126, 255})},
        {"size", arrow, document::resized(arrow, Size::small)},
        {"handle dragged", arrow, document::resize(arrow, 1, {80, 70})},
        {"label text", label({20, 30, 40, 255}), retext},
    };
    for (const auto& c : cases) {
        document::Document doc(image::blank(100, 100));
        // An untouched rectangle goes in first, so the edited mark sits at index 1 and an edit
        // that always went to the first mark would fail.
        doc.add(mark_fixture::shape(Tool::rect, {{1, 1}, {9, 9}}));
        doc.add(c.before);
        // Counted after both marks are added, so the difference below is what replace alone
        // records.
        const std::size_t steps = doc.undo_list.size();
        doc.replace(1, c.after);
        EXPECT_EQ(doc.undo_list.size(), steps + 1) << c.name;
        EXPECT_EQ(doc.current.items[1].points, c.after.points) << c.name;
        EXPECT_EQ(doc.current.selected, 1u) << c.name << ": the mark stays selected";
        doc.undo();
        EXPECT_EQ(doc.current.items[1].points, c.before.points) << c.name;
        EXPECT_EQ(doc.current.items[1].colour, c.before.colour) << c.name;
        EXPECT_EQ(doc.current.items[1].width, c.before.width) << c.name;
        doc.redo();
        EXPECT_EQ(doc.current.items[1].colour, c.after.colour) << c.name;
        EXPECT_EQ(doc.current.items[1].width, c.after.width) << c.name;
    }
}

// With one mark, index 1 is just past the end; index 0 is valid, but a default Item has no points.
// Both calls must leave the mark as it was and the undo list at the single step that add recorded.
TEST(MarkEdits, ReplaceOutOfRangeOrWithoutPointsRecordsNothing) {
    document::Document doc(image::blank(10, 10));
    doc.add(mark_fixture::shape(Tool::rect, {{1, 1}, {9, 9}}));
    doc.replace(1, mark_fixture::shape(Tool::rect, {{2, 2}, {3, 3}}));
    doc.replace(0, Item{});
    EXPECT_EQ(doc.undo_list.size(), 1u);
    EXPECT_EQ(doc.current.items[0].points, (std::vector<Point>{{1, 1}, {9, 9}}));
}

}  // namespace
