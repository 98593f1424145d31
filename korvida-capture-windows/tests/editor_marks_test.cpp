// Changing marks in a real editor window: the colour and size boxes on a selected mark, the colour
// dialog through its seam, a handle dragged live, a label edited again after a double click, the
// text size that fits the image, and the Image menu's turns.
#include "editor/colour_dialog.hpp"
#include "editor/layout.hpp"
#include "editor/shortcut.hpp"
#include "editor/state.hpp"
#include "editor_window.hpp"
#include "image_window.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include "editor/marks.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using document::Point;
using document::Tool;
using test_support::EditorWindow;
namespace control = editor::control;

// A lookup that yields nothing counts as 0 steps. Drawing a mark adds a step as well, so the tests
// take this count after their setup and compare with it plus one or two, not with a fixed number.
std::size_t undo_steps(const EditorWindow& editor) {
    return editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.document.undo_list.size(); }).value_or(0);
}

// With no row selected the box answers CB_ERR, which is -1, so an empty box cannot pass for row 0.
LRESULT row_of(const EditorWindow& editor, int box) { return SendMessageW(editor.control(box), CB_GETCURSEL, 0, 0); }

// The dialog's stand-in: records that it was asked and answers what the test set.
std::optional<document::Colour> answer;
// This and the answer live at namespace scope and outlast a test, so a test sets the answer before
// it opens the dialog. An empty answer is the user's cancel.
std::optional<document::Colour> asked_with;
std::optional<document::Colour> fake_dialog(HWND, document::Colour initial) {
    asked_with = initial;
    return answer;
}

// Puts the fake behind the editor's colour_picker for one scope. The destructor restores the real
// dialog even when a failed ASSERT leaves the test early; otherwise later tests would go on
// getting the fake.
struct FakeDialog {
    FakeDialog() { editor::colour_picker = fake_dialog; }
    ~FakeDialog() { editor::colour_picker = editor::choose_colour; }
};

TEST(EditorMarks, AColourOrSizePickedWithAMarkSelectedChangesItInOneStep) {
    const EditorWindow editor(test_support::pattern(200, 100));
    editor.choose(Tool::arrow);
    editor.drag({20, 50}, {180, 50});
    // Counted after the drag, so the step that drew the arrow is not taken for one of the changes
    // below.
    const std::size_t steps = undo_steps(editor);

    // Nothing is clicked between the drag and this pick: the test relies on a freshly drawn mark
    // being the selected one.
    editor.choose(control::colour_box, 6);  // Blue
    auto state = editor.state();
    EXPECT_EQ(state->items[0].colour, (document::Colour{31, 111, 235, 255}));
    // The middle of the shaft, which runs from x 20 to 180 at y 50, so the pixel has the mark's
    // full colour and not a blended edge.
    EXPECT_EQ(editor.view_pixel(100, 50), (std::array<std::uint8_t, 3>{31, 111, 235}));
    EXPECT_EQ(undo_steps(editor), steps + 1);

    editor.choose(control::size_box, 2);  // Large
    state = editor.state();
    EXPECT_EQ(state->items[0].width, 8);
    EXPECT_EQ(undo_steps(editor), steps + 2);
    EXPECT_EQ(editor.style()->width, 8) << "new marks take the size too";
    EXPECT_EQ(editor.style()->blur, 30);

    // One undo takes back the size alone: the width returns from 8 to 4 while the blue stays,
    // which shows that the two picks were separate steps.
    SendMessageW(editor.hwnd(), WM_COMMAND, control::undo, 0);
    EXPECT_EQ(editor.state()->items[0].width, 4);
    EXPECT_EQ(editor.state()->items[0].colour, (document::Colour{31, 111, 235, 255}));
}

TEST(EditorMarks, OtherAsksTheColourDialogAndACancelChangesNothing) {
    const FakeDialog seam;
    const EditorWindow editor(test_support::pattern(200, 100));
    answer = document::Colour{10, 200, 30, 255};
    editor.choose(control::colour_box, editor::other_colour_row);
    EXPECT_EQ(asked_with, (document::Colour{233, 57, 60, 255})) << "the dialog starts at the colour in use";
    EXPECT_EQ(editor.style()->colour, (document::Colour{10, 200, 30, 255}));

    // Black gives the cancel something distinct to fall back to: neither the colour the dialog
    // returned before nor the box's first row, so a box merely reset to row 0 would fail.
    editor.choose(control::colour_box, 2);  // Black
    answer.reset();
    editor.choose(control::colour_box, editor::other_colour_row);
    EXPECT_EQ(editor.style()->colour, (document::Colour{20, 30, 40, 255}));
    EXPECT_EQ(row_of(editor, control::colour_box), 2) << "the box shows the colour in use again";
}

TEST(EditorMarks, TheHighlighterHasAColourOfItsOwnStartingYellow) {
    const EditorWindow editor(test_support::pattern(200, 100));
    editor.choose(Tool::highlight);
    EXPECT_EQ(row_of(editor, control::colour_box), 4) << "Yellow";
    editor.drag({10, 40}, {190, 40});
    EXPECT_EQ(editor.state()->items[0].colour, (document::Colour{255, 221, 0, 255}));
    // Going back to another tool must bring back row 0, so choosing the highlighter and drawing
    // with it may not overwrite the colour the other tools share.
    editor.choose(Tool::rect);
    EXPECT_EQ(row_of(editor, control::colour_box), 0) << "Red, the other tools' colour";
}

TEST(EditorMarks, TextStartsAtTheSizeThatFitsTheImage) {
    // The width stays at 600, so only the height can change the result. A height of 100 brings the
    // text down to 16, while 300 and 1080 both give 24: a taller image does not push it further
    // up. The line width is 4 in all three.
    const struct {
        std::uint32_t height;
        float text_size;
    } cases[] = {{300, 24}, {100, 16}, {1080, 24}};
    for (const auto& c : cases) {
        const EditorWindow editor(test_support::pattern(600, c.height));
        EXPECT_EQ(editor.style()->text_size, c.text_size) << c.height;
        EXPECT_EQ(editor.style()->width, 4) << c.height;
    }
}

// The handle follows the pointer while the button is down: the view shows the reshaped mark,
// the document still holds the old one; the release makes one undo step.
TEST(EditorMarks, DraggingAHandleResizesLiveAndCommitsOnRelease) {
    // One flat colour, so a view pixel that differs from 250, 250, 250 must belong to a mark.
    const EditorWindow editor(test_support::solid(200, 100, 250, 250, 250));
    editor.choose(Tool::arrow);
    editor.drag({20, 20}, {60, 20});
    const std::size_t steps = undo_steps(editor);
    editor.choose(Tool::select);

    // The press lands on the arrow's end point. It has to take hold of that handle and not of the
    // whole mark, which is why the start is still expected at (20, 20) after the release.
    editor.press(60, 20);
    editor.move(150, 80);
    EXPECT_EQ(editor.state()->items[0].points.back(), (Point{60, 20})) << "not changed before the release";
    // The reshaped line runs from (20, 20) to (150, 80) and passes x 140 at about y 75, so this
    // pixel lies on the arrow close to its head. The old arrow ended at x 60 and cannot have
    // coloured it.
    EXPECT_NE(editor.view_pixel(140, 73), (std::array<std::uint8_t, 3>{250, 250, 250})) << "but shown";
    editor.release(150, 80);
    EXPECT_EQ(editor.state()->items[0].points, (std::vector<Point>{{20, 20}, {150, 80}}));
    EXPECT_EQ(undo_steps(editor), steps + 1);

    // A handle dragged and given up with Esc leaves the mark, and the view, as they were.
    editor.press(150, 80);
    editor.move(100, 10);
    // Losing the mouse capture ends the drag without a button release, so the move to (100, 10)
    // must be dropped.
    SendMessageW(editor.hwnd(), WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(editor.state()->items[0].points.back(), (Point{150, 80}));
    // Two pixels below the abandoned end point, where a leftover preview would show. The committed
    // line passes x 100 at about y 57, well clear of it.
    EXPECT_EQ(editor.view_pixel(100, 12), (std::array<std::uint8_t, 3>{250, 250, 250}));
    EXPECT_EQ(undo_steps(editor), steps + 1);
}

TEST(EditorMarks, ADoubleClickPutsALabelsTextBackInTheBoxAndEnterReplacesIt) {
    const EditorWindow editor(test_support::solid(200, 100, 250, 250, 250));
    editor.choose(Tool::callout);
    editor.type_label("Before");
    // The drag starts at the point the callout refers to and ends at the label's top left corner;
    // the tail and the first point are checked against these two below.
    editor.drag({10, 90}, {40, 30});
    editor.choose(Tool::select);
    const document::Point inside{45, 36};

    // Windows delivers a full click before the double click message, so the test sends that press
    // and release first.
    editor.press(inside.x, inside.y);
    editor.release(inside.x, inside.y);
    SendMessageW(editor.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(editor.client_of(inside.x, inside.y).x, editor.client_of(inside.x, inside.y).y));
    const HWND box = editor.control(control::label_box);
    EXPECT_EQ(native::text(box), "Before");
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(row_of(editor, control::tool_box), static_cast<LRESULT>(Tool::callout));

    const std::size_t steps = undo_steps(editor);
    native::set_text(box, "After, longer");
    // The message goes straight to the shortcut handler, which answers true when it has used the
    // key. The same message serves again at the end, when no edit is open and the answer must be
    // false.
    MSG enter{box, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(editor::shortcut(enter));
    const auto state = editor.state();
    ASSERT_EQ(state->items.size(), 1u);
    const auto& label = std::get<document::Text>(state->items[0].content);
    EXPECT_EQ(label.text, "After, longer");
    EXPECT_EQ(label.tail, (Point{10, 90})) << "the callout still points where it did";
    EXPECT_EQ(state->items[0].points.front(), (Point{40, 30}));
    // The mark's box has to grow with the longer text: measured from its left edge at x 40 it is
    // as wide as the new bitmap, give or take a pixel for rounding.
    EXPECT_GT(state->items[0].points.back().x - 40, static_cast<float>(label.bitmap->width) - 1);
    EXPECT_EQ(undo_steps(editor), steps + 1);
    EXPECT_FALSE(editor::shortcut(enter)) << "the edit is over; Enter is the box's again";
}

TEST(EditorMarks, ImageMenuTurnsAndFlipsEachAsOneStep) {
    // The start (20, 10) in a 200 by 100 image. Clockwise, x becomes 100 - 10 and y becomes 20;
    // counterclockwise, x becomes 10 and y becomes 200 - 20. The flips mirror one coordinate: 200
    // - 20 or 100 - 10. Quarter turns swap the sides, hence the width of 100.
    const struct {
        int id;
        std::uint32_t width;
        Point start;
    } cases[] = {{control::rotate, 100, {90, 20}},
                 {control::rotate_ccw, 100, {10, 180}},
                 {control::flip_horizontal, 200, {180, 10}},
                 {control::flip_vertical, 200, {20, 90}}};
    for (const auto& c : cases) {
        const EditorWindow editor(test_support::pattern(200, 100));
        editor.choose(Tool::line);
        // The start is off centre in both directions, so each of the four commands sends it to a
        // different place and none can pass for another.
        editor.drag({20, 10}, {60, 10});
        const std::size_t steps = undo_steps(editor);
        SendMessageW(editor.hwnd(), WM_COMMAND, static_cast<WPARAM>(c.id), 0);
        const auto state = editor.state();
        EXPECT_EQ(state->image->width, c.width) << c.id;
        EXPECT_EQ(state->items[0].points.front(), c.start) << c.id;
        EXPECT_EQ(undo_steps(editor), steps + 1) << c.id;
        EXPECT_TRUE(*editor.dirty()) << c.id;
    }
}

}  // namespace
