// Zooming and scrolling a real editor window as a person does (the wheel, Ctrl+wheel, Shift+wheel,
// the scroll bars, Ctrl+0 and Ctrl+1): the view a capture opens with, every tool drawing exactly
// where the pointer was at every zoom and scroll position (against the renderer's own drawing of
// the same marks), and a screen that shows the right pixels after scrolling repainted only strips.
#include "desktop/pixels.hpp"
#include "editor/create.hpp"
#include "editor/label.hpp"
#include "editor/layout.hpp"
#include "editor/state.hpp"
#include "editor/view.hpp"
#include "editor_window.hpp"
#include "image_window.hpp"
#include "keyboard.hpp"
#include "mouse.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "pump.hpp"
#include "rects.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using document::Point;
using document::Tool;
using test_support::EditorWindow;
using test_support::mouse_lparam;
namespace control = editor::control;

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// The optional is dereferenced unchecked, so the window must hold a living editor. The frame is
// worked out anew on each call; one taken before a zoom or scroll no longer fits afterwards.
editor::Frame frame_of(HWND window) {
    return *editor::with(window, [&](const editor::Editor& e) { return editor::frame(window, e); });
}

// Measures the scale from the rectangle the image takes up and does not read a stored zoom. An
// image 400 pixels wide shown 200 wide gives 0.5. The width comes from the current image, so it
// stays right after a crop.
double scale_of(HWND window) {
    const editor::Frame f = frame_of(window);
    const std::uint32_t width =
        *editor::with(window, [](const editor::Editor& e) { return e.document.current.image->width; });
    return static_cast<double>(width_of(f.image)) / width;
}

// A wheel turn over a client point, as the system reports it (screen coordinates).
void wheel(HWND window, int notches, WORD keys, POINT over, UINT message = WM_MOUSEWHEEL) {
    // Wheel messages carry screen coordinates, whereas button and move messages carry client ones.
    POINT screen = over;
    ClientToScreen(window, &screen);
    // The turn is a signed value in the high word. Three notches back are -360, sent as 65176. It
    // has to fit in 16 bits, so 273 notches is the most one message can carry.
    SendMessageW(window, message, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(notches * WHEEL_DELTA))),
                 mouse_lparam(screen));
}

POINT middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A bar that does not exist counts as not shown, because GetDlgItem then gives null and
// IsWindowVisible answers false.
bool bar_shown(HWND window, int id) { return IsWindowVisible(GetDlgItem(window, id)) != FALSE; }

// Every pixel of the area on the screen against the view sampled at its centre, for whole and
// half scales (exact in both directions).
void expect_screen_shows_view(const EditorWindow& editor) {
    UpdateWindow(editor.hwnd());
    // The grab below reads the real screen, so what was painted needs time to get there.
    test_support::pump(50ms);
    const editor::Frame f = frame_of(editor.hwnd());
    RECT visible{};
    // Once zoomed in or scrolled, the image rectangle reaches beyond the area, and comparing there
    // would read the toolbar or the desktop.
    IntersectRect(&visible, &f.image, &f.area);
    POINT corner{visible.left, visible.top};
    ClientToScreen(editor.hwnd(), &corner);
    const auto grabbed =
        desktop::frame(RECT{corner.x, corner.y, corner.x + width_of(visible), corner.y + height_of(visible)});
    ASSERT_TRUE(grabbed);
    const image::Image view = *editor.flattened();
    const double scale = scale_of(editor.hwnd());
    int wrong = 0;
    for (LONG y = visible.top; y < visible.bottom; ++y)
        for (LONG x = visible.left; x < visible.right; ++x) {
            // The half takes the centre of the client pixel. At 200 % the offsets 6 and 7 give
            // 3.25 and 3.75, both image pixel 3; at 50 % offset 3 gives 3.5 / 0.5 = 7. A scrolled
            // image has its left edge further left, even negative, so the subtraction also counts
            // the hidden part.
            const auto ix = static_cast<std::uint32_t>((x - f.image.left + 0.5) / scale);
            const auto iy = static_cast<std::uint32_t>((y - f.image.top + 0.5) / scale);
            const std::uint8_t* want = view.pixels.data() + image::offset(view, ix, iy);
            const std::uint8_t* got =
                grabbed->pixels.data() + image::offset(*grabbed, static_cast<std::uint32_t>(x - visible.left),
                                                       static_cast<std::uint32_t>(y - visible.top));
            if (want[0] != got[0] || want[1] != got[1] || want[2] != got[2]) {
                // Only the first wrong pixel is described; the rest are counted, so a shifted
                // picture does not flood the output.
                if (wrong++ == 0)
                    ADD_FAILURE() << "the screen at client " << x << ", " << y << " does not show image pixel " << ix
                                  << ", " << iy;
            }
        }
    EXPECT_EQ(wrong, 0) << "pixels wrong";
    // Where the image reaches under the toolbar it is not drawn: the toolbar's background shows
    // between its controls.
    EXPECT_EQ(editor.screen_pixel(POINT{visible.right - 2, f.area.top - 4}),
              (std::array<std::uint8_t, 3>{235, 239, 240}))
        << "the toolbar's background";
}

TEST(EditorView, TheViewACaptureOpensWith) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        bool at_100;
        bool scrolled;
    };
    // The two flags name three outcomes: shown at 100 %, scrolled, or, with both false, shrunk to
    // fit. The last case is far taller than wide, and fitting its height would make it a thin
    // strip.
    const Case cases[] = {
        {"2 x 2 at 100 %, not as four giant squares", 2, 2, true, false},
        {"600 x 300 at 100 %", 600, 300, true, false},
        {"1920 x 1080 fitted", 1920, 1080, false, false},
        {"980 x 3516 as wide as the view, at its top", 980, 3516, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made directly and not through EditorWindow, so nothing else destroys the window; the
        // loop does so at its end.
        const HWND window =
            editor::create("C:\\shots\\open.png", document::Document(test_support::pattern(c.width, c.height)), false);
        ASSERT_NE(window, nullptr);
        test_support::pump(30ms);
        const editor::Frame f = frame_of(window);
        const RECT client = native::client(window);
        const double scale = scale_of(window);
        const std::string level = native::text(GetDlgItem(window, control::zoom_level));
        if (c.at_100) {
            EXPECT_EQ(scale, 1.0);
            EXPECT_EQ(level, "100%");
            // Across, the image is centred in the whole client width; down, it is centred between
            // the top of the area below the toolbar and the client's bottom edge. An odd remainder
            // cannot be split evenly, hence the tolerance of one pixel.
            EXPECT_NEAR((f.image.left + f.image.right) / 2.0, client.right / 2.0, 1.0) << "centred";
            EXPECT_NEAR((f.image.top + f.image.bottom) / 2.0, (f.area.top + client.bottom) / 2.0, 1.0);
        } else if (!c.scrolled) {
            EXPECT_TRUE(
                test_support::same(f.image, editor::fit(client.right, client.bottom, 96, c.width, c.height, false)));
            EXPECT_LT(scale, 1.0);
        } else {
            const int bar = GetSystemMetricsForDpi(SM_CXVSCROLL, 96);
            // The width left for the image is the client width less the scroll bar and 20 pixels
            // more, so showing the bar makes the image narrower.
            EXPECT_NEAR(width_of(f.image), client.right - bar - 20, 1.0) << "as wide as the view";
            EXPECT_EQ(f.image.top, f.area.top) << "scrolled to its top";
            EXPECT_TRUE(bar_shown(window, control::scroll_down));
            EXPECT_EQ(level, std::to_string(std::lround(scale * 100)) + "%");
        }
        EXPECT_EQ(bar_shown(window, control::scroll_down), c.scrolled);
        EXPECT_FALSE(bar_shown(window, control::scroll_across));
        DestroyWindow(window);
    }
}

// Ctrl+0 fits (enlarging a small image, as the fit always did), Ctrl+1 shows 100 %, from the
// keyboard wherever the focus is but the label box.
TEST(EditorView, CtrlZeroFitsAndCtrlOneShowsActualSize) {
    const EditorWindow editor(test_support::pattern(100, 50));
    // Focus goes to a control inside the window, so the shortcuts must work there and not just
    // when the window itself has the keyboard.
    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), editor.control(control::colour_box)));
    const RECT client = native::client(editor.hwnd());
    const RECT fitted = editor::fit(client.right, client.bottom, 96, 100, 50, false);

    test_support::press_keys({VK_CONTROL, '1'});
    // The keys come in as input and not as direct calls, so the message loop has to run before the
    // scale is read.
    test_support::run_loop(150ms);
    EXPECT_EQ(scale_of(editor.hwnd()), 1.0);
    EXPECT_EQ(native::text(editor.control(control::zoom_level)), "100%");
    test_support::press_keys({VK_CONTROL, '0'});
    test_support::run_loop(150ms);
    EXPECT_TRUE(test_support::same(frame_of(editor.hwnd()).image, fitted));
    EXPECT_EQ(native::text(editor.control(control::zoom_level)), "600%");
    test_support::press_keys({VK_CONTROL, VK_OEM_MINUS});
    test_support::run_loop(150ms);
    EXPECT_EQ(scale_of(editor.hwnd()), 4.0) << "Ctrl+minus steps down from 600 %";

    editor.choose(Tool::text);
    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), editor.control(control::label_box)));
    test_support::press_keys({VK_CONTROL, '1'});
    test_support::run_loop(150ms);
    // Had the shortcut gone through, the scale would now be 1.0.
    EXPECT_EQ(scale_of(editor.hwnd()), 4.0) << "the label box keeps its keys";
}

// One view to test and the way to reach it. The scale is the expected result, written out and not
// derived from the notches. The second entry of the first table below, 1, 2, 1, 2, means one notch
// in to 200 %, two notches down, which is 120 pixels, and one across.
struct ViewCase {
    const char* name;
    int zoom;    // Ctrl+wheel notches from 100 %
    int down;    // wheel notches towards the bottom
    int across;  // Shift+wheel notches towards the right
    double scale;
    bool scrolled;
};

// Puts a fitted 400 x 300 window (shown at 100 %) at the case's zoom and scroll position.
void look(const EditorWindow& editor, const ViewCase& c) {
    const HWND window = editor.hwnd();
    // The zoom notches count from 100 %, so the scales in the tables hold only from this start.
    ASSERT_EQ(scale_of(window), 1.0);
    const editor::Frame start = frame_of(window);
    wheel(window, c.zoom, MK_CONTROL, middle(start.area));
    // Zooming can itself move the scroll position, so the distances below are measured from this
    // frame and not from zero.
    const editor::Frame zoomed = frame_of(window);
    // A positive turn scrolls up, or left with Shift held, so the counts towards the bottom and
    // the right are negated.
    wheel(window, -c.down, 0, middle(zoomed.area));
    wheel(window, -c.across, MK_SHIFT, middle(zoomed.area));
    ASSERT_EQ(scale_of(window), c.scale);
    const editor::Frame f = frame_of(window);
    if (c.scrolled) {
        // The position is in client pixels and does not depend on the zoom: five notches are 300
        // pixels at 400 % just as they would be at 100 %. Across, only the direction is checked.
        EXPECT_EQ(f.y - zoomed.y, c.down * 60) << "three lines of 20 pixels a notch";
        EXPECT_GT(f.x, zoomed.x);
    }
}

// A press, moves through the points and a release at client points.
void gesture(HWND window, const std::vector<POINT>& path) {
    // The points go into the messages as client points, without EditorWindow's own conversion from
    // image points, so the editor's mapping is what gets tested.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam(path.front()));
    for (std::size_t i = 1; i < path.size(); ++i) SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, mouse_lparam(path[i]));
    SendMessageW(window, WM_LBUTTONUP, 0, mouse_lparam(path.back()));
}

// Builds the item a new editor should make, with the default style. The values are matched to the
// item's members by position, so their order here must follow the order of its declaration.
document::Item styled(std::vector<Point> points, document::Content content) {
    const editor::Style s;
    return {std::move(points), std::move(content), s.colour, s.width, s.text_size, s.blur, s.pixelate, s.fill};
}

TEST(EditorView, EveryToolDrawsWhereThePointerWasAtEveryZoomAndScroll) {
    // The scales are powers of two, so dividing a client offset by them is exact in a float: 7
    // becomes 3.5, 1.75 or 14. This is what lets the points be compared with == below.
    const ViewCase views[] = {
        {"100 %", 0, 0, 0, 1, false},
        {"200 %, scrolled down and across", 1, 2, 1, 2, true},
        {"400 %, scrolled further", 3, 5, 3, 4, true},
        {"50 %", -2, 0, 0, 0.5, false},
    };
    const Tool tools[] = {Tool::arrow, Tool::rect,    Tool::ellipse, Tool::line, Tool::pen,
                          Tool::text,  Tool::callout, Tool::blur,    Tool::crop, Tool::select};
    const image::Image base = test_support::pattern(400, 300);
    for (const ViewCase& v : views) {
        SCOPED_TRACE(v.name);
        for (const Tool tool : tools) {
            SCOPED_TRACE(std::string(document::row(tool).english));
            const EditorWindow editor(base);
            look(editor, v);
            const editor::Frame f = frame_of(editor.hwnd());
            RECT visible{};
            IntersectRect(&visible, &f.image, &f.area);
            // Client points well inside what is shown, and the image points a person sees there.
            const LONG w = width_of(visible), h = height_of(visible);
            // With 600 visible pixels across, the three points lie 121, 303 and 361 pixels in. The
            // second is always right of and below the first, so the shapes and the crop have a
            // size. The added 1 can put a point between whole image pixels when zoomed in, which
            // would show up a position that was rounded.
            const POINT a{visible.left + w / 5 + 1, visible.top + h / 5 + 1};
            const POINT m{visible.left + w / 2 + 3, visible.top + h / 3};
            const POINT b{visible.left + w / 5 * 3 + 1, visible.top + h / 5 * 4 + 1};
            const auto image_at = [&](POINT c) {
                // With the image's left edge at -300, a press at client x = 100 and a scale of 4,
                // the image point is (100 + 300) / 4 = 100. The result keeps its fraction.
                return Point{static_cast<float>((c.x - f.image.left) / v.scale),
                             static_cast<float>((c.y - f.image.top) / v.scale)};
            };
            // A second document gets the same operations without any window, and the editor must
            // match it in points and pixels.
            document::Document expected(base);
            if (tool == Tool::select) {
                const Point pa = image_at(a);
                // Far enough inside that the press takes no corner handle at any zoom.
                const document::Item box =
                    styled({{pa.x - 12, pa.y - 12}, {pa.x + 30, pa.y + 20}}, document::Shape{Tool::rect});
                editor.add(box);
                expected.add(box);
            }
            editor.choose(tool);
            const bool labelled = tool == Tool::text || tool == Tool::callout;
            if (labelled) editor.type_label("Zoomed");
            // The middle point is passed for the pen alone; the other tools here depend on where
            // the gesture starts and ends.
            gesture(editor.hwnd(), tool == Tool::pen ? std::vector<POINT>{a, m, b} : std::vector<POINT>{a, b});

            switch (tool) {
            case Tool::text:
            case Tool::callout: {
                // The bitmap is made at the text size as it stands, not multiplied by the zoom, so
                // a label takes up the same number of image pixels at 50 % as at 400 %.
                auto bitmap = editor::label_bitmap("Zoomed", editor.style()->text_size, editor::Style{}.colour);
                ASSERT_TRUE(bitmap);
                const Point at = image_at(b);
                const Point corner{at.x + static_cast<float>(bitmap->width), at.y + static_cast<float>(bitmap->height)};
                std::optional<Point> tail;
                if (tool == Tool::callout) tail = image_at(a);
                expected.add(
                    styled({at, corner},
                           document::Text{"Zoomed", std::make_shared<const image::Image>(std::move(*bitmap)), tail}));
                break;
            }
            case Tool::crop:
                expected.crop(image_at(a), image_at(b));
                break;
            case Tool::select:
                // Index 0 is the box added above, the only item in this document. It moves by the
                // distance in image pixels, so 80 client pixels at 400 % are 20 here.
                expected.translate(0, image_at(b).x - image_at(a).x, image_at(b).y - image_at(a).y);
                break;
            case Tool::pen:
                expected.add(styled({image_at(a), image_at(m), image_at(b)}, document::Shape{tool}));
                break;
            default:
                expected.add(styled({image_at(a), image_at(b)}, document::Shape{tool}));
                break;
            }
            const auto state = editor.state();
            ASSERT_EQ(state->items.size(), expected.current.items.size());
            // A crop leaves no items in either document, so this loop does nothing for it and the
            // comparison of the renders below is what checks it.
            for (std::size_t i = 0; i < state->items.size(); ++i) {
                EXPECT_EQ(state->items[i].points, expected.current.items[i].points) << "mark " << i;
            }
            const image::Image drawn = *editor.flattened();
            const image::Image reference = expected.render();
            ASSERT_EQ(drawn.width, reference.width);
            ASSERT_EQ(drawn.height, reference.height);
            EXPECT_TRUE(drawn.pixels == reference.pixels) << "the render differs from the renderer's own";
        }
        // A fresh editor without marks, so nothing such as a selection outline lies over the view
        // when it is compared with the screen.
        const EditorWindow shown(base);
        look(shown, v);
        expect_screen_shows_view(shown);
    }
}

// The client area's image part as the screen shows it.
image::Image on_screen(HWND window) {
    test_support::pump(50ms);
    // The whole area is taken, margins included, so remains of a preview beside the image are seen
    // as well.
    const RECT area = frame_of(window).area;
    POINT corner{area.left, area.top};
    ClientToScreen(window, &corner);
    auto grabbed = desktop::frame(RECT{corner.x, corner.y, corner.x + width_of(area), corner.y + height_of(area)});
    return grabbed ? std::move(*grabbed) : image::Image{};
}

// A drag draws each move straight into the window, only where the preview was and is: what it
// leaves on the screen, the old preview wiped where the pointer came back, is what a repaint of
// the whole window shows. The select case drags a corner of the selected mark, which reshapes
// the mark itself.
TEST(EditorView, ADragDrawnAsThePointerMovesLeavesWhatARepaintWould) {
    const ViewCase views[] = {
        {"100 %", 0, 0, 0, 1, false},
        {"400 %, scrolled", 3, 5, 3, 4, true},
    };
    const Tool tools[] = {Tool::rect, Tool::ellipse, Tool::arrow, Tool::pen, Tool::blur, Tool::select};
    for (const ViewCase& v : views) {
        SCOPED_TRACE(v.name);
        for (const Tool tool : tools) {
            SCOPED_TRACE(std::string(document::row(tool).english));
            const EditorWindow editor(test_support::pattern(400, 300));
            const HWND window = editor.hwnd();
            look(editor, v);
            const editor::Frame f = frame_of(window);
            RECT visible{};
            IntersectRect(&visible, &f.image, &f.area);
            const LONG w = width_of(visible), h = height_of(visible);
            // Divides the visible part into eighths. With 600 pixels across, 2 is 150 pixels in
            // and 7 is 525.
            const auto at_part = [&](int x, int y) { return POINT{visible.left + w * x / 8, visible.top + h * y / 8}; };
            const POINT from = at_part(2, 2);
            if (tool == Tool::select) {
                const auto image_at = [&](POINT c) {
                    return Point{static_cast<float>((c.x - f.image.left) / v.scale),
                                 static_cast<float>((c.y - f.image.top) / v.scale)};
                };
                // The press at (2, 2) falls on this mark's own corner, which is how the gesture
                // becomes a reshape and not a move.
                editor.add(test_support::shape(Tool::rect, {image_at(from), image_at(at_part(4, 4))}));
            }
            editor.choose(tool);
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, mouse_lparam(from));
            // Paints what the press left pending. Otherwise the check after the moves could find
            // an area that they did not cause.
            UpdateWindow(window);
            // The pointer goes far out and then comes back, so the later previews leave parts of
            // the earlier ones uncovered, and these must be wiped. In the select case the mark's
            // other corner is at (4, 4), so the dragged corner passes it and ends on it.
            for (const POINT to : {at_part(7, 7), at_part(6, 3), at_part(3, 6), at_part(4, 4)})
                SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, mouse_lparam(to));
            EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "every move was drawn at once";
            const image::Image drawn = on_screen(window);
            // Marks the whole window for repainting while the gesture is still in progress, so
            // both pictures show the same preview.
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            const image::Image repainted = on_screen(window);
            ASSERT_EQ(drawn.width, repainted.width);
            // A failed grab gives an empty image, and two empty images would compare equal.
            ASSERT_GT(drawn.width, 0u);
            EXPECT_TRUE(drawn.pixels == repainted.pixels) << "the screen during the drag differs from a repaint";
            // Ends the gesture, so the window does not go away in the middle of a drag.
            SendMessageW(window, WM_LBUTTONUP, 0, mouse_lparam(at_part(4, 4)));
        }
    }
}

// The wheel, Shift+wheel, the tilt wheel and the scroll bars move a tall image, the screen shows
// the right pixels after every kind of move although each repainted only what scrolled in, and a
// scroll never leaves the image.
TEST(EditorView, ScrollingShowsTheRightPixels) {
    // At 100 % this image is larger than the area both ways, which both scroll bars need in order
    // to be shown.
    const EditorWindow editor(test_support::pattern(900, 2000));
    const HWND window = editor.hwnd();
    ASSERT_TRUE(test_support::give_keyboard(window));
    test_support::press_keys({VK_CONTROL, '1'});
    test_support::run_loop(150ms);
    ASSERT_EQ(scale_of(window), 1.0);
    EXPECT_TRUE(bar_shown(window, control::scroll_down));
    EXPECT_TRUE(bar_shown(window, control::scroll_across));
    // A mark in the view, not selected, so that the screen shows the view and nothing over it.
    editor::with(window, [](editor::Editor& e) {
        // The document is changed directly, so the view has to be rendered by hand here and the
        // window invalidated after it. The mark is 1400 pixels high, so its edges cross many of
        // the scroll positions checked below.
        e.document.add(test_support::shape(Tool::rect, {{100, 100}, {700, 1500}}));
        e.document.current.selected.reset();
        editor::render(e);
    });
    InvalidateRect(window, nullptr, FALSE);

    const POINT over = middle(frame_of(window).area);
    const auto position = [&] {
        const editor::Frame f = frame_of(window);
        return POINT{f.x, f.y};
    };
    // Showing 100 % need not start at the top left corner, so the moves are measured from here.
    const POINT start = position();
    wheel(window, -3, 0, over);
    // Three notches of 60 pixels. The next notch goes back up, leaving 180 - 60 = 120, and two
    // notches with Shift add 120 across.
    EXPECT_EQ(position().y, start.y + 180);
    expect_screen_shows_view(editor);
    wheel(window, 1, 0, over);
    wheel(window, -2, MK_SHIFT, over);
    EXPECT_EQ(position().y, start.y + 120);
    EXPECT_EQ(position().x, start.x + 120);
    expect_screen_shows_view(editor);
    // The tilt wheel has the opposite sense to Shift+wheel: a negative turn goes left, so 120
    // across becomes 60.
    wheel(window, -1, 0, over, WM_MOUSEHWHEEL);
    EXPECT_EQ(position().x, start.x + 60) << "tilted left";
    // The bars are controls of their own, so the message must carry the bar's handle as its last
    // parameter.
    SendMessageW(window, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(editor.control(control::scroll_down)));
    // A page is the full height of the area, added to the 120 pixels left by the wheel; the moves
    // across did not change that.
    EXPECT_EQ(position().y, start.y + 120 + height_of(frame_of(window).area));
    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(editor.control(control::scroll_down)));
    const editor::Frame bottom = frame_of(window);
    EXPECT_EQ(bottom.image.bottom, bottom.area.bottom) << "the last row at the bottom, no further";
    EXPECT_EQ(GetScrollPos(editor.control(control::scroll_down), SB_CTL), bottom.y) << "the bar follows";
    expect_screen_shows_view(editor);
    // 100 notches ask for 6000 pixels, more than the image is high, so the position must stop at
    // exactly 0.
    wheel(window, 100, 0, over);
    EXPECT_EQ(position().y, 0);
    expect_screen_shows_view(editor);
}

}  // namespace
