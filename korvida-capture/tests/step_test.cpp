// Numbered steps: the numbering rule as the document's history changes, and the digits' place
// on the disc.

#include "editor/step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/sizes.hpp"
#include "shapes.hpp"

namespace {

using document::Item;
using document::Point;

// Builds an item holding one numbered step: its two points are the corners of the box step_box
// gives for this centre and width. The defaults let the numbering tests give a number alone, since
// position and size play no part there.
Item step(std::uint32_t number, Point centre = {50, 50}, float width = 4) {
    const document::Box box = document::step_box(centre, width);
    Item item;
    item.points = {box.min, box.max};
    item.content = document::Step{number};
    item.width = width;
    return item;
}

TEST(StepNumbers, NextIsOneMoreThanTheHighestOnTheImage) {
    // One more than this would wrap to 0, so the last case expects the same number again.
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    const struct {
        const char* name;
        std::vector<Item> items;
        std::uint32_t next;
    } cases[] = {
        {"an image without steps starts at 1", {mark_fixture::shape(document::Tool::rect, {{0, 0}, {5, 5}})}, 1},
        {"after 1, 2, 3 comes 4", {step(1), step(2), step(3)}, 4},
        {"a gap left by a deleted step is not filled", {step(1), step(3)}, 4},
        {"the highest counts, not the last", {step(5), step(2)}, 6},
        {"the highest number stays the highest instead of wrapping", {step(top)}, top},
    };
    for (const auto& c : cases) EXPECT_EQ(document::next_step(c.items), c.next) << c.name;
}

// Each click places next_step's number, as the editor does.
void place(document::Document& doc) { doc.add(step(document::next_step(doc.current.items))); }

// The step numbers in item order. std::get throws when an item holds something other than a Step,
// so use this on documents made of steps alone.
std::vector<std::uint32_t> numbers(const document::Document& doc) {
    std::vector<std::uint32_t> out;
    for (const Item& item : doc.current.items) out.push_back(std::get<document::Step>(item.content).number);
    return out;
}

TEST(StepNumbers, DeletingTheLastReusesItsNumberAndUndoRestoresTheNumbering) {
    document::Document doc(image::blank(100, 100));
    for (int i = 0; i < 3; ++i) place(doc);
    EXPECT_EQ(numbers(doc), (std::vector<std::uint32_t>{1, 2, 3}));

    doc.remove_selected();  // the last one placed is selected
    // With 1 and 2 left, the highest is 2, so the new step gets 3 again.
    place(doc);
    EXPECT_EQ(numbers(doc), (std::vector<std::uint32_t>{1, 2, 3}));

    // The history holds five edits: three placements, a removal and a placement. The first undo
    // takes back the second 3, the next brings the removed 3 back, and the third below takes back
    // its first placement, leaving 1 and 2.
    doc.undo();
    doc.undo();
    EXPECT_EQ(numbers(doc), (std::vector<std::uint32_t>{1, 2, 3}));
    doc.undo();
    EXPECT_EQ(numbers(doc), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(document::next_step(doc.current.items), 3u);
    // These replay the third placement and then the removal, so the document ends at 1 and 2 by
    // another route.
    doc.redo();
    doc.redo();
    EXPECT_EQ(numbers(doc), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(document::next_step(doc.current.items), 3u);
}

// The digits' centre lines and control points, widened by half the stroke, lie inside the disc
// for numbers of one to four digits at every size, and a single digit is about half the disc high.
TEST(StepDigits, StayInsideTheDiscAtEverySize) {
    for (const document::SizeRow& size : document::sizes) {
        const float d = document::step_diameter(size.width);
        // A fractional centre checks that the digits follow the disc off the pixel grid too.
        const document::Box box = document::step_box({40.5f, 33.25f}, size.width);
        for (const std::uint32_t number : {1u, 8u, 10u, 47u, 99u, 100u, 888u, 1000u, 2048u}) {
            const document::Digits digits = document::step_digits(box, number);
            // The start values lie far outside the disc, so the first point replaces both top and
            // bottom.
            double reach = 0, top = 1e9, bottom = -1e9;
            for (const auto& p : digits.path.points) {
                reach = std::max(reach, std::hypot(p.x - 40.5, p.y - 33.25) + digits.stroke / 2);
                top = std::min(top, p.y - digits.stroke / 2);
                bottom = std::max(bottom, p.y + digits.stroke / 2);
            }
            EXPECT_LE(reach, d / 2) << number << " at width " << size.width;
            if (number < 10) {
                // The height includes the stroke, so a single digit must span 0.49 to 0.55 of the
                // diameter.
                EXPECT_NEAR((bottom - top) / d, 0.52, 0.03) << number;
            }
        }
    }
}

TEST(StepBox, FollowsTheSize) {
    // One side length per row of the sizes table, in the same order.
    const float expected[] = {22, 32, 52};
    for (std::size_t i = 0; i < document::sizes.size(); ++i) {
        const document::Box box = document::step_box({10, 20}, document::sizes[i].width);
        EXPECT_EQ(box.max.x - box.min.x, expected[i]);
        EXPECT_EQ(box.max.y - box.min.y, expected[i]);
        // A box of side 22 around x = 10 runs from -1 to 21: it may reach past the image's edge
        // and is not clipped.
        EXPECT_EQ((box.min.x + box.max.x) / 2, 10);
    }
}

}  // namespace
