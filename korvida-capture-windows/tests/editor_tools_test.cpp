// The pointer tools of a real editor window, driven with the mouse messages the program gets:
// what each tool makes, what a click makes, what the Select tool picks, crop, labels, a lost
// mouse, presses off the image, pinned windows, and what painting adds over the view.
#include "editor/label.hpp"
#include "editor/layout.hpp"
#include "editor/paint.hpp"
#include "editor/state.hpp"
#include "editor_window.hpp"
#include "image_window.hpp"
#include "native/window.hpp"
#include "pump.hpp"

#include "editor/marks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <variant>

namespace {

using document::Point;
using document::Tool;
using test_support::EditorWindow;
using Rgb = std::array<std::uint8_t, 3>;

// Tests here leave the style alone, so this is the colour a newly made mark shows. It is compared
// exactly, so a probe has to sit where the mark covers the pixel fully; a blended edge pixel would
// not match.
constexpr Rgb mark_colour{233, 57, 60};

// Builds a new pattern on each call, so a comparison with base() is against untouched pixels even
// after an editor has drawn on its image. This relies on the pattern being the same for the same
// size.
image::Image base() { return test_support::pattern(200, 100); }

// Drops the fourth byte, so a difference in alpha alone goes unseen. Nothing checks the range: x
// and y must lie inside the image.
Rgb rgb(const image::Image& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = image.pixels.data() + image::offset(image, x, y);
    return {p[0], p[1], p[2]};
}

// editor::with gives an empty optional when it has no editor to pass on, and that reads as "not
// dirty" here. A false result therefore means something only while the window is alive.
bool dirty(const EditorWindow& editor) {
    return editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.dirty; }).value_or(false);
}

TEST(EditorTools, EachToolMakesItsMarkAndTheViewShowsIt) {
    struct Case {
        Tool tool;
        Point probe;  // a pixel the mark covers fully (or, for blur, changes)
        // A shape made from two ends stores the press and the release. The pen stores 3 points
        // because drag also passes through a point between the two ends.
        std::size_t points;
    };
    // The drag runs from (40, 30) to (120, 70). Its midpoint (80, 50) lies on the arrow and the
    // line, and x = 40 is the rectangle's left edge. The ellipse is probed one pixel further in,
    // at 41, where its curve is at its leftmost. The pen is probed on row 30 because its middle
    // point is off the straight diagonal.
    const Case cases[] = {
        {Tool::arrow, {80, 50}, 2}, {Tool::rect, {40, 50}, 2}, {Tool::ellipse, {41, 50}, 2},
        {Tool::line, {80, 50}, 2},  {Tool::pen, {80, 30}, 3},  {Tool::blur, {80, 50}, 2},
    };
    for (const Case& c : cases) {
        const auto name = document::row(c.tool).english;
        const EditorWindow editor(base());
        editor.choose(c.tool);
        editor.drag({40, 30}, {120, 70});
        const auto state = editor.state();
        ASSERT_EQ(state->items.size(), 1u) << name;
        const document::Item& mark = state->items[0];
        const auto* shape = std::get_if<document::Shape>(&mark.content);
        ASSERT_NE(shape, nullptr) << name;
        EXPECT_EQ(shape->kind, c.tool) << name;
        ASSERT_EQ(mark.points.size(), c.points) << name;
        EXPECT_EQ(mark.points.front(), (Point{40, 30})) << name;
        EXPECT_EQ(mark.points.back(), (Point{120, 70})) << name;
        EXPECT_EQ(mark.width, 4.0f) << name;
        EXPECT_EQ(state->selected, std::optional<std::size_t>{0}) << name << ": a new mark is selected";
        EXPECT_TRUE(dirty(editor)) << name;

        const auto px = static_cast<std::uint32_t>(c.probe.x);
        const auto py = static_cast<std::uint32_t>(c.probe.y);
        // A blur has no colour of its own, so it can only be seen as a change from the base. That
        // needs a base whose pixels vary around the probe; on a flat colour the blur would leave
        // the same value.
        if (c.tool == Tool::blur) {
            EXPECT_NE(editor.view_pixel(px, py), rgb(base(), px, py)) << name;
        } else {
            EXPECT_EQ(editor.view_pixel(px, py), mark_colour) << name;
        }
        EXPECT_EQ(editor.view_pixel(5, 95), rgb(base(), 5, 95)) << name << ": far from the mark nothing changes";
    }
}

// Step numbers go where the button comes up and count on from the highest; a highlighter stroke
// keeps every point; pixelate makes a blur mark that pixelates.
TEST(EditorTools, StepHighlighterAndPixelateMakeTheirMarks) {
    const EditorWindow editor(base());
    editor.choose(Tool::step);
    // A press and release in place is enough for a step, unlike the shapes, which need some
    // extent. The disc is centred on the point: 50 - 16 = 34 and 50 + 16 = 66 give the two corners
    // checked below.
    editor.press(50, 50);
    editor.release(50, 50);
    editor.drag({100, 20}, {150, 60});
    auto state = editor.state();
    ASSERT_EQ(state->items.size(), 2u);
    const document::Item& first = state->items[0];
    EXPECT_EQ(std::get<document::Step>(first.content).number, 1u);
    EXPECT_EQ(first.points, (std::vector<Point>{{34, 34}, {66, 66}})) << "a 32-pixel disc at medium width";
    EXPECT_EQ(std::get<document::Step>(state->items[1].content).number, 2u);
    // The drag ended at (150, 60), so the corner is 150 - 16 = 134 and 60 - 16 = 44. Had the press
    // at (100, 20) been used, it would be (84, 4).
    EXPECT_EQ(document::bounds(state->items[1]).min, (Point{134, 44}));
    EXPECT_EQ(editor.view_pixel(50, 40), mark_colour) << "the disc, above the digit";

    editor.choose(Tool::highlight);
    editor.drag({10, 80}, {190, 90});
    editor.choose(Tool::pixelate);
    editor.drag({0, 0}, {30, 30});
    state = editor.state();
    ASSERT_EQ(state->items.size(), 4u);
    EXPECT_EQ(std::get<document::Shape>(state->items[2].content).kind, Tool::highlight);
    EXPECT_EQ(state->items[2].points.size(), 3u) << "freehand: every point";
    const document::Item& pixelated = state->items[3];
    // The kind alone cannot tell the two tools apart, since the item stores blur for both. Code
    // that needs the difference has to read the pixelate flag.
    EXPECT_EQ(std::get<document::Shape>(pixelated.content).kind, Tool::blur);
    EXPECT_TRUE(pixelated.pixelate);
}

TEST(EditorTools, AClickMakesNoShapeButPlacesALabel) {
    for (const Tool tool : {Tool::arrow, Tool::rect, Tool::ellipse, Tool::line, Tool::pen, Tool::blur}) {
        const EditorWindow editor(base());
        editor.choose(tool);
        editor.press(50, 50);
        editor.release(50, 50);
        EXPECT_TRUE(editor.state()->items.empty()) << document::row(tool).english;
        // Dropping the gesture must also leave the dirty flag down, or a stray click would count
        // as a change to the document.
        EXPECT_FALSE(dirty(editor)) << document::row(tool).english;
    }
    const EditorWindow editor(base());
    editor.choose(Tool::text);
    editor.type_label("Hi");
    editor.press(50, 50);
    editor.release(50, 50);
    const auto state = editor.state();
    ASSERT_EQ(state->items.size(), 1u);
    EXPECT_EQ(state->items[0].points.front(), (Point{50, 50}));
    EXPECT_EQ(native::text(editor.control(editor::control::label_box)), "Hi") << "the label stays for another click";
}

// Five messages give three points. The second move to (20, 10) repeats the point before it, and
// the release at (30, 15) repeats the last move, so neither adds a point.
TEST(EditorTools, PenKeepsEveryDistinctPoint) {
    const EditorWindow editor(base());
    editor.choose(Tool::pen);
    editor.press(10, 10);
    editor.move(20, 10);
    editor.move(20, 10);
    editor.move(30, 15);
    editor.release(30, 15);
    ASSERT_EQ(editor.state()->items.size(), 1u);
    EXPECT_EQ(editor.state()->items[0].points, (std::vector<Point>{{10, 10}, {20, 10}, {30, 15}}));
}

// A gesture that comes back to where it began: the pen drew a loop, which is kept; a shape made
// from its two ends alone has no size when they meet (its preview showed nothing) and is not made.
TEST(EditorTools, ClosedShapes) {
    // The pen is judged by its whole path and the other tools by their two ends. A pen path of
    // (10, 10), (40, 30), (10, 10) is therefore kept, while an arrow through a far point and back
    // to (10, 10) is dropped. A pen that never leaves its first point has a single distinct point
    // and makes nothing.
    const struct {
        const char* name;
        Tool tool;
        std::vector<Point> path;  // press, moves, release
        bool made;
    } cases[] = {
        {"a pen loop closing on its start", Tool::pen, {{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 10}}, true},
        {"the same loop ending a pixel away", Tool::pen, {{10, 10}, {60, 10}, {60, 60}, {10, 60}, {11, 10}}, true},
        {"a pen that came back along its way", Tool::pen, {{10, 10}, {40, 30}, {10, 10}}, true},
        {"a pen pressed and released in place", Tool::pen, {{10, 10}, {10, 10}}, false},
        {"a line whose ends meet after a long path", Tool::line, {{10, 10}, {90, 40}, {40, 80}, {10, 10}}, false},
        {"an arrow whose ends meet", Tool::arrow, {{10, 10}, {90, 40}, {10, 10}}, false},
        {"an ellipse dragged back to its start", Tool::ellipse, {{10, 10}, {90, 40}, {10, 10}}, false},
        {"a rectangle dragged back to its start", Tool::rect, {{10, 10}, {90, 40}, {10, 10}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorWindow editor(base());
        editor.choose(c.tool);
        editor.press(c.path.front().x, c.path.front().y);
        // The last point is sent as a move and then again as the release, so the release must not
        // add it twice. The comparison with the whole path below also shows that a closing point
        // equal to the first one is kept: only repeats in a row are dropped.
        for (std::size_t i = 1; i < c.path.size(); ++i) editor.move(c.path[i].x, c.path[i].y);
        editor.release(c.path.back().x, c.path.back().y);
        const auto state = editor.state();
        ASSERT_EQ(state->items.size(), c.made ? 1u : 0u);
        if (!c.made) continue;
        EXPECT_EQ(state->items[0].points, c.path);
        EXPECT_NE(editor.flattened()->pixels, base().pixels) << "and it is drawn";
    }
}

TEST(EditorTools, DraggingPastTheEdgeStopsAtTheImage) {
    // No tool is chosen, so the mark comes from the tool the window opens with.
    const EditorWindow editor(base());
    editor.press(100, 50);
    // Coordinates travel as 16-bit words and are read back as signed, so -500 is sent as 65036. A
    // window that holds the mouse does get such negative positions when the pointer is above or
    // left of it.
    SendMessageW(editor.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-500), static_cast<WORD>(-500)));
    SendMessageW(editor.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-500), static_cast<WORD>(-500)));
    ASSERT_EQ(editor.state()->items.size(), 1u);
    EXPECT_EQ(editor.state()->items[0].points.back(), (Point{0, 0}));
}

TEST(EditorTools, CropDraggedBeyondTheImageIsLimitedToIt) {
    const EditorWindow editor(base());
    editor.choose(Tool::crop);
    editor.press(50, 20);
    SendMessageW(editor.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2000, 2000));
    SendMessageW(editor.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2000, 2000));
    const auto state = editor.state();
    // The release is limited to the image corner (200, 100), so the crop from (50, 20) is 200 - 50
    // = 150 wide and 100 - 20 = 80 high. Its pixel (0, 0) is the old pixel (50, 20).
    EXPECT_EQ(state->image->width, 150u);
    EXPECT_EQ(state->image->height, 80u);
    EXPECT_EQ(rgb(*state->image, 0, 0), rgb(base(), 50, 20));
    EXPECT_EQ(editor.view_pixel(0, 0), rgb(base(), 50, 20)) << "the view follows the crop";
    EXPECT_TRUE(dirty(editor));

    // The crop tool is still chosen and the image is now 150 x 80. A drag from its first pixel to
    // beyond its far corner covers the whole of it.
    editor.press(0, 0);
    SendMessageW(editor.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2000, 2000));
    EXPECT_EQ(editor.state()->image->width, 150u) << "a crop to the whole image does nothing";
}

TEST(EditorTools, LabelsAndCalloutsComeFromTheLabelBox) {
    const EditorWindow editor(base());
    // The text is typed before the tool is chosen here and after it in the click test above, so
    // the label box has to keep its text across a change of tool.
    editor.type_label("  a&b ");
    editor.choose(Tool::text);
    editor.drag({10, 10}, {30, 20});
    editor.choose(Tool::callout);
    editor.drag({150, 80}, {20, 40});

    const auto state = editor.state();
    ASSERT_EQ(state->items.size(), 2u);
    for (const document::Item& mark : state->items) {
        const auto* text = std::get_if<document::Text>(&mark.content);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "  a&b ") << "kept untrimmed";
        ASSERT_EQ(mark.points.size(), 2u);
        // The item's box is exactly as large as the bitmap, so one bitmap pixel falls on one image
        // pixel and the text is not stretched.
        EXPECT_EQ(mark.points[1].x - mark.points[0].x, static_cast<float>(text->bitmap->width));
        EXPECT_EQ(mark.points[1].y - mark.points[0].y, static_cast<float>(text->bitmap->height));
    }
    const auto& label = std::get<document::Text>(state->items[0].content);
    EXPECT_EQ(state->items[0].points[0], (Point{30, 20})) << "a label starts where the button came up";
    // A label and a callout both hold a Text; the tail, set or empty, is what tells them apart.
    EXPECT_FALSE(label.tail);
    const auto& callout = std::get<document::Text>(state->items[1].content);
    EXPECT_EQ(state->items[1].points[0], (Point{20, 40}));
    EXPECT_EQ(callout.tail, (std::optional<Point>{Point{150, 80}})) << "the tail points at the press";
}

TEST(EditorTools, ABlankLabelMakesNothingAndAsksForText) {
    for (const Tool tool : {Tool::text, Tool::callout}) {
        const EditorWindow editor(base());
        editor.choose(tool);
        editor.type_label(" \t ");
        // Focus is put on the window first, so finding it in the label box afterwards shows that
        // the click moved it there and not the typing.
        SetFocus(editor.hwnd());
        editor.press(50, 50);
        editor.release(50, 50);
        EXPECT_TRUE(editor.state()->items.empty()) << document::row(tool).english;
        EXPECT_EQ(GetFocus(), editor.control(editor::control::label_box)) << document::row(tool).english;
    }
}

// The leftmost column with any ink, or the width when there is none.
std::uint32_t first_inked_column(const image::Image& bitmap) {
    for (std::uint32_t x = 0; x < bitmap.width; ++x) {
        for (std::uint32_t y = 0; y < bitmap.height; ++y) {
            // The alpha byte has to be read, because a label bitmap carries the text colour in its
            // clear pixels too.
            if (bitmap.pixels[image::offset(bitmap, x, y) + 3] != 0) return x;
        }
    }
    return bitmap.width;
}

TEST(EditorLabel, DrawsSpacesAndAmpersandsAsTyped) {
    // The alpha of 40 is far from 255, so a fully opaque pixel in the bitmap can only come from
    // the coverage of the glyphs.
    const document::Colour teal{0, 125, 126, 40};
    const auto plain = editor::label_bitmap("x", 40.0f, teal);
    const auto spaced = editor::label_bitmap("   x", 40.0f, teal);
    const auto ampersand = editor::label_bitmap("&x", 40.0f, teal);
    ASSERT_TRUE(plain && spaced && ampersand);

    EXPECT_EQ(plain->height, spaced->height);
    EXPECT_GT(spaced->width, plain->width);
    EXPECT_GT(first_inked_column(*spaced), first_inked_column(*plain) + 5) << "leading spaces move the text right";
    EXPECT_GT(ampersand->width, plain->width) << "'&' is a character, not an underline of the next one";

    EXPECT_GE(plain->height, 40u) << "one bitmap pixel per image pixel at the text size";
    bool opaque = false;
    // Four bytes a pixel. The colour must be the same in clear and partly covered pixels, which
    // means it is not multiplied by the alpha; one fully covered pixel is enough to set the flag.
    for (std::size_t i = 0; i < plain->pixels.size(); i += 4) {
        EXPECT_EQ(plain->pixels[i], 0);
        EXPECT_EQ(plain->pixels[i + 1], 125);
        EXPECT_EQ(plain->pixels[i + 2], 126);
        opaque = opaque || plain->pixels[i + 3] == 255;
    }
    EXPECT_TRUE(opaque) << "coverage, not the colour's own alpha, sets the alpha";
    EXPECT_EQ(plain->pixels[3], 0) << "the padding corner is clear";
}

TEST(EditorLabel, HugeLabelsAreCutToTheLimits) {
    // A limit of 16000 pixels leaves 3000 letters about 5.3 pixels each, far less than a W needs
    // at size 40, so the cut must take effect. An oversized label still gives a bitmap and not a
    // failure.
    const auto wide = editor::label_bitmap(std::string(3000, 'W'), 40.0f, {1, 2, 3, 255});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 16000u);
    const auto tall = editor::label_bitmap("x", 2000.0f, {1, 2, 3, 255});
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->height, 512u);
}

// Presses at known distances from marks with the Select tool. The diagonal runs along (3, 4), so
// whole image pixels lie at exactly 8 and 9 pixels from it.
TEST(EditorSelect, PicksMarksWithinTheirMargins) {
    // The line runs along (60, 80). The press at (30, 20) is (10, 0) from its start, so its
    // distance is 10 * 4 / 5 = 8; at (32, 21) it is (12 * 4 - 1 * 3) / 5 = 9. The last press is
    // only 7 from its line and would pass on distance, so a press must meet both tests, the
    // distance and the grown box.
    struct Case {
        const char* name;
        document::Item mark;
        Point press;
        bool selected;
    };
    const Case cases[] = {
        {"5 right of a rectangle", test_support::shape(Tool::rect, {{20, 20}, {60, 50}}), {65, 30}, true},
        {"7 right of a rectangle", test_support::shape(Tool::rect, {{20, 20}, {60, 50}}), {67, 30}, false},
        {"8 from a diagonal line of width 4", test_support::shape(Tool::line, {{20, 20}, {80, 100}}), {30, 20}, true},
        {"9 from a diagonal line of width 4", test_support::shape(Tool::line, {{20, 20}, {80, 100}}), {32, 21}, false},
        {"7 above a horizontal line: outside the grown box",
         test_support::shape(Tool::line, {{20, 50}, {120, 50}}),
         {60, 43},
         false},
    };
    for (const Case& c : cases) {
        const EditorWindow editor(base());
        // The added mark is already selected and choosing the Select tool keeps it so. A miss
        // therefore has to clear the selection. Adding leaves the dirty flag down, so the check
        // below judges the press.
        editor.add(c.mark);
        editor.choose(Tool::select);
        editor.press(c.press.x, c.press.y);
        editor.release(c.press.x, c.press.y);
        EXPECT_EQ(editor.state()->selected.has_value(), c.selected) << c.name;
        EXPECT_FALSE(dirty(editor)) << c.name << ": selecting is no change";
        EXPECT_EQ(editor.state()->items.size(), 1u) << c.name;
    }
}

TEST(EditorSelect, TheTopmostMarkWinsAndADragMovesIt) {
    const EditorWindow editor(base());
    editor.add(test_support::shape(Tool::rect, {{20, 20}, {60, 50}}));
    editor.add(test_support::shape(Tool::ellipse, {{30, 30}, {70, 60}}));
    editor.choose(Tool::select);
    // The mark added last starts out selected. Clearing the selection first makes the drag below
    // pick its mark afresh.
    editor.press(5, 5);
    editor.release(5, 5);
    EXPECT_FALSE(editor.state()->selected) << "empty space clears the selection";

    // (40, 40) lies inside both marks, so their order decides. The drag moves by (10, 5), which
    // takes the ellipse's first point from (30, 30) to (40, 35).
    editor.drag({40, 40}, {50, 45});
    const auto state = editor.state();
    EXPECT_EQ(state->selected, std::optional<std::size_t>{1});
    EXPECT_EQ(state->items[1].points[0], (Point{40, 35}));
    EXPECT_EQ(state->items[0].points[0], (Point{20, 20})) << "the mark below stays";
    EXPECT_TRUE(dirty(editor));
}

TEST(EditorPointer, LosingTheMouseDiscardsTheGesture) {
    const EditorWindow editor(base());
    const test_support::ImageWindow other(RECT{0, 0, 20, 20}, test_support::solid(20, 20, 1, 1, 1));
    editor.press(20, 20);
    editor.move(80, 60);
    EXPECT_EQ(GetCapture(), editor.hwnd()) << "a drag holds the mouse";
    // Windows tells the editor at once that it has lost the mouse, so the gesture is already gone
    // when the next line looks. The release that follows finds nothing to finish.
    SetCapture(other.handle());
    EXPECT_TRUE(editor.gesture()->empty());
    editor.release(80, 60);
    EXPECT_TRUE(editor.state()->items.empty());
    // The mouse is still held by the other window here; without this it would stay held after the
    // test's checks.
    ReleaseCapture();
}

TEST(EditorPointer, APressInTheMarginDoesNothing) {
    const EditorWindow editor(base());
    editor.add(test_support::shape(Tool::rect, {{20, 20}, {60, 50}}));
    editor.choose(Tool::select);
    // These are client points, since no image point exists in the margin. A press on empty image
    // clears the selection, as the test above shows, but one out here must leave it as it was.
    for (const POINT margin : {POINT{5, 200}, POINT{300, 95}, POINT{610, 200}, POINT{300, 398}}) {
        editor.press_client(margin);
        EXPECT_EQ(editor.state()->selected, std::optional<std::size_t>{0}) << margin.x << "," << margin.y;
        EXPECT_TRUE(editor.gesture()->empty());
        EXPECT_NE(GetCapture(), editor.hwnd());
    }
}

// Painting draws the selection outline and the gesture preview over the view; during a drag no
// mark is made or rendered.
TEST(EditorPaint, ShowsTheSelectionAndTheGestureInProgress) {
    const EditorWindow editor(test_support::solid(200, 100, 250, 250, 250));
    editor.add(test_support::shape(Tool::rect, {{20, 20}, {60, 50}}));
    // screen_pixel reads the window and view_pixel the rendered view. The outline belongs to the
    // window alone, and on a flat image any other colour must come from a mark or from painting.
    EXPECT_EQ(editor.screen_pixel(editor.client_of(20, 20)), (Rgb{2, 129, 141}));
    EXPECT_EQ(editor.screen_pixel(POINT{3, 200}), (Rgb{235, 239, 240})) << "the margin";

    editor.choose(Tool::rect);
    editor.press(100, 30);
    editor.move(150, 80);
    // (100, 60) is on the left edge of the dragged rectangle, between y = 30 and y = 80. The
    // preview has its own colour, so this pixel tells a preview from a finished mark, which shows
    // mark_colour after the release.
    EXPECT_EQ(editor.screen_pixel(editor.client_of(100, 60)), (Rgb{0, 107, 120}));
    EXPECT_EQ(editor.state()->items.size(), 1u);
    EXPECT_EQ(editor.view_pixel(100, 60), (Rgb{250, 250, 250})) << "nothing rendered before the release";
    editor.release(150, 80);
    EXPECT_EQ(editor.view_pixel(100, 60), mark_colour);
}

// A press on a pin takes hold of the window to move it (the pin's own tests), never of a mark.
TEST(EditorPaint, APinnedWindowDrawsNothingOnPressesAndShowsNoSelection) {
    const EditorWindow pinned(test_support::solid(200, 100, 250, 250, 250), true);
    pinned.add(test_support::shape(Tool::rect, {{20, 20}, {60, 50}}));
    pinned.press(100, 50);
    EXPECT_TRUE(pinned.gesture()->empty());
    // The release is 20 pixels right of the press and 10 below, far enough to make a mark in an
    // ordinary window.
    pinned.release(120, 60);
    EXPECT_NE(GetCapture(), pinned.hwnd());
    EXPECT_EQ(pinned.state()->items.size(), 1u);
    // This is the corner where the ordinary window in the test above shows the outline colour.
    EXPECT_EQ(pinned.screen_pixel(pinned.client_of(20, 20)), (Rgb{250, 250, 250})) << "no outline";
}

}  // namespace
