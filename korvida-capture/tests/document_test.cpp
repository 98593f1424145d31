#include "editor/document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using document::Document;
using document::Item;
using document::Pixels;
using document::Point;
using document::Tool;

// A width x height image whose pixel (x, y) has red x, green y: a moved pixel shows where it came from.
image::Image grid(std::uint32_t width, std::uint32_t height) {
    image::Image img = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t o = image::offset(img, x, y);
            img.pixels[o] = static_cast<std::uint8_t>(x);
            img.pixels[o + 1] = static_cast<std::uint8_t>(y);
            img.pixels[o + 3] = 255;
        }
    }
    return img;
}

Pixels shared(image::Image img) { return std::make_shared<const image::Image>(std::move(img)); }

Item arrow(Point from, Point to) {
    Item item;
    item.points = {from, to};
    item.content = document::Shape{Tool::arrow};
    item.colour = {218, 51, 57, 255};
    item.width = 4;
    return item;
}

Item label(Pixels bitmap, Point corner, std::optional<Point> tail = std::nullopt) {
    Item item;
    const auto width = static_cast<float>(bitmap->width), height = static_cast<float>(bitmap->height);
    item.points = {corner, {corner.x + width, corner.y + height}};
    item.content = document::Text{"hello", std::move(bitmap), tail};
    item.text_size = 20;
    return item;
}

Item picture(Pixels bitmap, Point a, Point b) {
    Item item;
    item.points = {a, b};
    item.content = document::Image{std::move(bitmap)};
    return item;
}

const document::Text& text_of(const Item& item) { return std::get<document::Text>(item.content); }

// --- tool table -------------------------------------------------------------------------------

TEST(DocumentTools, RowsAreFoundByValue) {
    EXPECT_EQ(document::row(Tool::blur).id, "blur");
    EXPECT_EQ(document::row(Tool::callout).korean, "콜아웃");
    EXPECT_EQ(document::row(Tool::crop).english, "Crop");
}

// --- marks, undo and redo ---------------------------------------------------------------------

TEST(Document, StartsWithTheImageAndNothingElse) {
    const Document doc(grid(5, 4));
    EXPECT_EQ(doc.current.image->width, 5u);
    EXPECT_EQ(doc.current.image->pixels, grid(5, 4).pixels);
    EXPECT_TRUE(doc.current.items.empty());
    EXPECT_FALSE(doc.current.selected);
    EXPECT_TRUE(doc.undo_list.empty());
    EXPECT_TRUE(doc.redo_list.empty());
}

TEST(Document, UndoesThreeAddsAndRedoesTwo) {
    Document doc(grid(10, 10));
    for (float i = 0; i < 3; ++i) doc.add(arrow({i, i}, {i + 5, i}));
    EXPECT_EQ(doc.current.selected, 2u);
    for (int i = 0; i < 3; ++i) doc.undo();
    EXPECT_TRUE(doc.current.items.empty());
    EXPECT_FALSE(doc.current.selected);
    doc.undo();  // nothing left to undo
    EXPECT_EQ(doc.redo_list.size(), 3u);

    doc.redo();
    doc.redo();
    ASSERT_EQ(doc.current.items.size(), 2u);
    EXPECT_EQ(doc.current.selected, 1u);
    EXPECT_EQ(doc.current.items[1].points[0], (Point{1, 1}));
    EXPECT_EQ(doc.undo_list.size(), 2u);
    EXPECT_EQ(doc.redo_list.size(), 1u);
}

TEST(Document, RedoWithNothingUndoneDoesNothing) {
    Document doc(grid(4, 4));
    doc.add(arrow({0, 0}, {1, 1}));
    doc.redo();
    EXPECT_EQ(doc.current.items.size(), 1u);
    EXPECT_EQ(doc.undo_list.size(), 1u);
}

TEST(Document, AChangeAfterUndoEmptiesRedo) {
    Document doc(grid(10, 10));
    doc.add(arrow({0, 0}, {5, 5}));
    doc.add(arrow({1, 1}, {5, 5}));
    doc.undo();
    ASSERT_EQ(doc.redo_list.size(), 1u);
    doc.add(arrow({2, 2}, {5, 5}));
    EXPECT_TRUE(doc.redo_list.empty());
    ASSERT_EQ(doc.current.items.size(), 2u);
    EXPECT_EQ(doc.current.items[1].points[0], (Point{2, 2}));
}

TEST(Document, AddRefusesAMarkWithoutPoints) {
    Document doc(grid(4, 4));
    Item empty = arrow({0, 0}, {1, 1});
    empty.points.clear();
    doc.add(empty);
    EXPECT_TRUE(doc.current.items.empty());
    EXPECT_TRUE(doc.undo_list.empty());
}

TEST(Document, UndoAndRedoCarryTheSelection) {
    Document doc(grid(10, 10));
    doc.add(arrow({0, 0}, {5, 5}));
    doc.add(arrow({1, 1}, {5, 5}));
    doc.current.selected = 0;  // the select tool sets it without a checkpoint
    doc.remove_selected();
    ASSERT_EQ(doc.current.items.size(), 1u);
    EXPECT_FALSE(doc.current.selected);

    doc.undo();
    EXPECT_EQ(doc.current.items.size(), 2u);
    EXPECT_EQ(doc.current.selected, 0u);
    doc.undo();
    EXPECT_EQ(doc.current.items.size(), 1u);
    EXPECT_EQ(doc.current.selected, 0u);
    doc.redo();
    doc.redo();
    EXPECT_EQ(doc.current.items.size(), 1u);
    EXPECT_FALSE(doc.current.selected);
    EXPECT_EQ(doc.current.items[0].points[0], (Point{1, 1}));
}

TEST(Document, RemoveSelectedIgnoresAMissingOrStaleSelection) {
    struct Case {
        std::string name;
        std::optional<std::size_t> selected;
    };
    for (const Case& c :
         std::vector<Case>{{"nothing selected", std::nullopt}, {"one past the end", 2}, {"far past the end", 99}}) {
        SCOPED_TRACE(c.name);
        Document doc(grid(10, 10));
        doc.add(arrow({0, 0}, {5, 5}));
        doc.add(arrow({1, 1}, {5, 5}));
        doc.current.selected = c.selected;
        doc.remove_selected();
        EXPECT_EQ(doc.current.items.size(), 2u);
        EXPECT_EQ(doc.undo_list.size(), 2u);
    }
}

TEST(Document, RemoveSelectedMovesLaterMarksUp) {
    Document doc(grid(10, 10));
    for (float i = 0; i < 3; ++i) doc.add(arrow({i, 0}, {5, 5}));
    doc.current.selected = 1;
    doc.remove_selected();
    ASSERT_EQ(doc.current.items.size(), 2u);
    EXPECT_EQ(doc.current.items[0].points[0].x, 0);
    EXPECT_EQ(doc.current.items[1].points[0].x, 2);
}

TEST(Document, TranslateMovesEveryPointAndTheTail) {
    Document doc(grid(10, 10));
    doc.add(arrow({0, 0}, {5, 5}));
    doc.add(label(shared(grid(3, 2)), {1, 1}, Point{8, 9}));
    doc.translate(1, 2.5f, -1);
    const Item& moved = doc.current.items[1];
    EXPECT_EQ(moved.points[0], (Point{3.5f, 0}));
    EXPECT_EQ(moved.points[1], (Point{6.5f, 2}));
    EXPECT_EQ(text_of(moved).tail, (Point{10.5f, 8}));
    EXPECT_EQ(doc.current.items[0].points[0], (Point{0, 0}));
    EXPECT_EQ(doc.undo_list.size(), 3u);

    doc.translate(2, 1, 1);  // no such mark
    EXPECT_EQ(doc.undo_list.size(), 3u);
    doc.undo();
    EXPECT_EQ(doc.current.items[1].points[0], (Point{1, 1}));
}

// --- crop -------------------------------------------------------------------------------------

struct CropCase {
    std::string name;
    Point a, b;
    bool changes;
    std::uint32_t left, top, width, height;
};

TEST(DocumentCrop, KeepsTheWholePixelsInsideTheDrag) {
    const float nan = std::nanf("");
    const std::vector<CropCase> cases{
        {"fractional corners widen outwards", {1.5f, 2.2f}, {4.1f, 3.9f}, true, 1, 2, 4, 2},
        {"corners in any order", {4.1f, 3.9f}, {1.5f, 2.2f}, true, 1, 2, 4, 2},
        {"runs past the image", {-3, 4}, {3, 40}, true, 0, 4, 3, 2},
        {"the whole image", {0, 0}, {8, 6}, false, 0, 0, 0, 0},
        {"more than the whole image", {-5, -5}, {20, 20}, false, 0, 0, 0, 0},
        {"zero width", {3, 1}, {3, 5}, false, 0, 0, 0, 0},
        {"zero height after clamping", {1, 6}, {5, 9}, false, 0, 0, 0, 0},
        {"wholly outside", {-9, -9}, {-1, -1}, false, 0, 0, 0, 0},
        {"a corner that is not a number", {1, 1}, {nan, 4}, false, 0, 0, 0, 0},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(grid(8, 6));
        doc.add(label(shared(grid(2, 2)), {5, 5}, Point{7, 1}));
        doc.add(arrow({-2, 3}, {4, 4}));
        const Pixels before = doc.current.image;
        doc.crop(c.a, c.b);
        if (!c.changes) {
            EXPECT_EQ(doc.current.image, before);
            EXPECT_EQ(doc.undo_list.size(), 2u);
            EXPECT_EQ(doc.current.items[1].points[0], (Point{-2, 3}));
            continue;
        }
        EXPECT_EQ(doc.undo_list.size(), 3u);
        const image::Image& img = *doc.current.image;
        ASSERT_EQ(img.width, c.width);
        ASSERT_EQ(img.height, c.height);
        EXPECT_EQ(img.pixels[0], c.left);  // red tells the column, green the row
        EXPECT_EQ(img.pixels[1], c.top);
        const float dx = static_cast<float>(c.left), dy = static_cast<float>(c.top);
        EXPECT_EQ(doc.current.items[0].points[0], (Point{5 - dx, 5 - dy}));
        EXPECT_EQ(text_of(doc.current.items[0]).tail, (Point{7 - dx, 1 - dy}));
        EXPECT_EQ(doc.current.items[1].points[0], (Point{-2 - dx, 3 - dy}));  // outside marks stay
        EXPECT_EQ(doc.undo_list.back().image, before);
    }
}

// --- rotation ---------------------------------------------------------------------------------

TEST(DocumentRotate, TurnsImagePointsTailsAndBitmapsClockwise) {
    Document doc(grid(4, 3));
    const Pixels bitmap = shared(grid(3, 2));
    doc.add(label(bitmap, {0.5f, 1}, Point{3, 0.25f}));
    doc.add(picture(bitmap, {0, 0}, {3, 2}));  // the same buffer in a second mark
    doc.add(arrow({1, 2}, {3, 0}));
    doc.rotate();

    const image::Image& img = *doc.current.image;
    ASSERT_EQ(img.width, 3u);
    ASSERT_EQ(img.height, 4u);
    // Target (x', y') shows source (y', H - 1 - x'), H = 3: top-left comes from bottom-left.
    EXPECT_EQ(img.pixels[0], 0);
    EXPECT_EQ(img.pixels[1], 2);

    // (x, y) -> (H - y, x) with H = 3.
    EXPECT_EQ(doc.current.items[0].points[0], (Point{2, 0.5f}));
    EXPECT_EQ(doc.current.items[0].points[1], (Point{0, 3.5f}));
    EXPECT_EQ(text_of(doc.current.items[0]).tail, (Point{2.75f, 3}));
    EXPECT_EQ(doc.current.items[2].points[0], (Point{1, 1}));
    EXPECT_EQ(doc.current.items[2].points[1], (Point{3, 3}));

    const Pixels& turned = text_of(doc.current.items[0]).bitmap;
    ASSERT_NE(turned, bitmap);
    EXPECT_EQ(turned->width, 2u);
    EXPECT_EQ(turned->height, 3u);
    EXPECT_EQ(std::get<document::Image>(doc.current.items[1].content).bitmap, turned);
    EXPECT_EQ(text_of(doc.undo_list.back().items[0]).bitmap, bitmap);  // the snapshot keeps the old one
}

TEST(DocumentRotate, FourTurnsRestoreEveryPointAndTheSize) {
    Document doc(grid(7, 3));
    doc.add(label(shared(grid(3, 2)), {0.5f, 1.25f}, Point{-4, 12.5f}));
    doc.add(arrow({6.75f, 0}, {-1, 2.5f}));
    const Document before = doc;
    for (int i = 0; i < 4; ++i) doc.rotate();
    EXPECT_EQ(doc.current.image->width, 7u);
    EXPECT_EQ(doc.current.image->height, 3u);
    EXPECT_EQ(doc.current.image->pixels, before.current.image->pixels);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(doc.current.items[i].points, before.current.items[i].points);
    EXPECT_EQ(text_of(doc.current.items[0]).tail, text_of(before.current.items[0]).tail);
    EXPECT_EQ(text_of(doc.current.items[0]).bitmap->pixels, text_of(before.current.items[0]).bitmap->pixels);
}

// --- history limits ---------------------------------------------------------------------------

// A 4 x 3 image; each turn maps points, tails, bitmaps and the image the same way, in one step.
TEST(DocumentTransform, TurnsAndFlipsMoveTheImageAndEveryMarkTogether) {
    using document::Turn;
    const struct {
        const char* name;
        Turn turn;
        std::uint32_t width;
        Point arrow_start, tail;
        std::uint8_t corner_red, corner_green;  // the new top-left pixel's source (x, y)
    } cases[] = {
        {"clockwise", Turn::clockwise, 3, {1, 1}, {2.75f, 3}, 0, 2},
        {"counter-clockwise", Turn::counter_clockwise, 3, {2, 3}, {0.25f, 1}, 3, 0},
        {"left to right", Turn::flip_horizontal, 4, {3, 2}, {1, 0.25f}, 3, 0},
        {"top to bottom", Turn::flip_vertical, 4, {1, 1}, {3, 2.75f}, 0, 2},
    };
    for (const auto& c : cases) {
        Document doc(grid(4, 3));
        doc.add(arrow({1, 2}, {3, 0}));
        doc.add(label(shared(grid(3, 2)), {0.5f, 1}, Point{3, 0.25f}));
        const Document before = doc;
        doc.transform(c.turn);
        EXPECT_EQ(doc.undo_list.size(), before.undo_list.size() + 1) << c.name;
        EXPECT_EQ(doc.current.image->width, c.width) << c.name;
        EXPECT_EQ(doc.current.image->pixels[0], c.corner_red) << c.name;
        EXPECT_EQ(doc.current.image->pixels[1], c.corner_green) << c.name;
        EXPECT_EQ(doc.current.items[0].points[0], c.arrow_start) << c.name;
        EXPECT_EQ(text_of(doc.current.items[1]).tail, c.tail) << c.name;
        const image::Image& bitmap = *text_of(doc.current.items[1]).bitmap;
        EXPECT_EQ(bitmap.width, c.width == 4 ? 3u : 2u) << c.name << ": the label turns with the image";
        doc.undo();
        EXPECT_EQ(doc.current.image, before.current.image) << c.name;
        EXPECT_EQ(doc.current.items[0].points, before.current.items[0].points) << c.name;
    }
}

TEST(DocumentTransform, EachTurnFollowedByItsInverseRestoresTheDocument) {
    using document::Turn;
    const std::pair<Turn, Turn> pairs[] = {{Turn::clockwise, Turn::counter_clockwise},
                                           {Turn::flip_horizontal, Turn::flip_horizontal},
                                           {Turn::flip_vertical, Turn::flip_vertical}};
    for (const auto& [turn, inverse] : pairs) {
        Document doc(grid(7, 3));
        doc.add(arrow({6.75f, 0}, {-1, 2.5f}));
        doc.add(label(shared(grid(3, 2)), {0.5f, 1.25f}, Point{-4, 12.5f}));
        const Document before = doc;
        doc.transform(turn);
        doc.transform(inverse);
        EXPECT_EQ(doc.current.image->pixels, before.current.image->pixels);
        EXPECT_EQ(doc.current.items[0].points, before.current.items[0].points);
        EXPECT_EQ(text_of(doc.current.items[1]).tail, text_of(before.current.items[1]).tail);
        EXPECT_EQ(text_of(doc.current.items[1]).bitmap->pixels, text_of(before.current.items[1]).bitmap->pixels);
    }
}

TEST(DocumentHistory, SixtyChangesKeepTheFiftyNewest) {
    Document doc(grid(4, 4));
    for (float i = 0; i < 60; ++i) doc.add(arrow({i, 0}, {1, 1}));
    ASSERT_EQ(doc.undo_list.size(), 50u);
    EXPECT_EQ(doc.undo_list.front().items.size(), 10u);
    EXPECT_EQ(doc.undo_list.back().items.size(), 59u);
}

TEST(DocumentHistory, SnapshotsShareThePixelBuffers) {
    Document doc(grid(6, 6));
    doc.add(label(shared(grid(2, 2)), {1, 1}));
    doc.translate(0, 1, 1);
    const document::State& snapshot = doc.undo_list.back();
    EXPECT_EQ(snapshot.image, doc.current.image);
    EXPECT_EQ(text_of(snapshot.items[0]).bitmap, text_of(doc.current.items[0]).bitmap);
    EXPECT_NE(snapshot.items[0].points[0], doc.current.items[0].points[0]);  // the marks are copies
}

TEST(DocumentHistory, RotatingALargeImageKeepsTwoSnapshotsFromTheThirdTurn) {
    // 4000 x 3000 is 48,000,000 bytes per buffer: three distinct buffers would make 144,000,000.
    Document doc(image::blank(4000, 3000));
    std::vector<const image::Image*> images{doc.current.image.get()};
    const std::vector<std::size_t> kept{1, 2, 2, 2, 2};
    for (std::size_t turn = 0; turn < kept.size(); ++turn) {
        doc.rotate();
        images.push_back(doc.current.image.get());
        ASSERT_EQ(doc.undo_list.size(), kept[turn]) << "after turn " << turn + 1;
        EXPECT_EQ(doc.undo_list.back().image.get(), images[turn]);
    }
    doc.undo();
    doc.undo();
    doc.undo();
    EXPECT_EQ(doc.current.image.get(), images[3]);
}

TEST(DocumentHistory, ABudgetOfExactlyOneHundredTwentyEightMebibytesIsKept) {
    // 2048 x 4096 x 4 = 32 MiB: four distinct buffers fill the budget exactly, a fifth overflows it.
    Document doc(image::blank(2048, 4096));
    const std::vector<std::size_t> kept{1, 2, 3, 4, 4};
    for (std::size_t turn = 0; turn < kept.size(); ++turn) {
        doc.rotate();
        EXPECT_EQ(doc.undo_list.size(), kept[turn]) << "after turn " << turn + 1;
    }
}

TEST(DocumentHistory, ABitmapSharedBetweenSnapshotsCountsOnce) {
    // 80,000,000 bytes: counted once it fits the budget, counted twice it would not.
    Document doc(image::blank(1, 1));
    doc.add(label(shared(image::blank(5000, 4000)), {0, 0}));
    doc.translate(0, 1, 1);
    doc.translate(0, 1, 1);
    EXPECT_EQ(doc.undo_list.size(), 3u);

    // A second, distinct bitmap puts 160,000,000 bytes in the newest snapshot alone: it is kept,
    // and every older snapshot goes.
    doc.add(label(shared(image::blank(5000, 4000)), {0, 0}));
    doc.translate(1, 1, 1);
    ASSERT_EQ(doc.undo_list.size(), 1u);
    EXPECT_EQ(doc.undo_list.back().items.size(), 2u);
}

TEST(DocumentHistory, TheByteTotalSaturatesInsteadOfWrapping) {
    // Two bitmaps that claim 2^63 bytes each (no pixels are ever read here): a wrapping total
    // would come back to almost nothing and keep every snapshot.
    image::Image huge;
    huge.width = 1u << 31;
    huge.height = 1u << 30;
    Document doc(image::blank(1, 1));
    doc.add(picture(shared(huge), {0, 0}, {1, 1}));
    doc.add(picture(shared(huge), {0, 0}, {1, 1}));
    doc.translate(0, 1, 1);
    ASSERT_EQ(doc.undo_list.size(), 1u);
    EXPECT_EQ(doc.undo_list.back().items.size(), 2u);
}

}  // namespace
