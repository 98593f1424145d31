// The frame that shows a scrolling capture recording: where it goes, that it is on the screen
// around the area with the count beside it, and that a grab of the area never sees it.

#include "capture/overlay_paint.hpp"
#include "capture/scroll_frame.hpp"
#include "desktop/pixels.hpp"
#include "image_window.hpp"
#include "pump.hpp"
#include "support/scroll_page.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

bool same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

std::string show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

struct LayoutCase {
    const char* name;
    RECT area;
    RECT window, label;
};

// A 1000 x 800 screen, a ring of 2 pixels and a label of 200 x 30.
TEST(ScrollFrame, LabelSitsOutsideTheAreaWhereTheScreenHasRoom) {
    const RECT screen{0, 0, 1000, 800};
    const LayoutCase cases[] = {
        {"room above: above the ring, at its left", {100, 100, 500, 400}, {98, 68, 502, 402}, {98, 68, 298, 98}},
        {"at the top of the screen: below", {100, 10, 500, 400}, {98, 8, 502, 432}, {98, 402, 298, 432}},
        {"near the right edge: moved left onto the screen",
         {900, 100, 990, 300},
         {800, 68, 1000, 302},
         {800, 68, 1000, 98}},
        {"no room above or below: no label", {0, 0, 1000, 800}, {-2, -2, 1002, 802}, {0, 0, 0, 0}},
    };
    for (const LayoutCase& c : cases) {
        const capture::FrameLayout layout = capture::frame_layout(c.area, screen, 2, 200, 30);
        EXPECT_TRUE(same(layout.window, c.window)) << c.name << ": window " << show(layout.window);
        EXPECT_TRUE(same(layout.label, c.label)) << c.name << ": label " << show(layout.label);
    }
}

image::Image grab(const RECT& rect) {
    auto grabbed = desktop::frame(rect);
    EXPECT_TRUE(grabbed) << grabbed.error();
    return grabbed ? std::move(*grabbed) : image::Image{};
}

bool pixel_is(const image::Image& image, std::uint32_t x, std::uint32_t y, COLORREF colour) {
    const std::size_t at = image::offset(image, x, y);
    return image.pixels[at] == GetRValue(colour) && image.pixels[at + 1] == GetGValue(colour) &&
           image.pixels[at + 2] == GetBValue(colour);
}

// On the real screen: the ring of the overlay's two colours hugs the area from outside, the label
// shows the count and follows it, the area itself grabs exactly as without the frame, and hiding
// it gives the screen back.
TEST(ScrollFrame, FrameIsAroundTheAreaAndNeverInItsGrab) {
    const RECT below{200, 200, 800, 700};
    test_support::ImageWindow backdrop(below, test_support::pattern(600, 500));
    test_support::pump(300ms);
    const RECT area{300, 300, 700, 600};
    const RECT around{area.left - 2, area.top - 2, area.right + 2, area.bottom + 2};
    const image::Image area_before = grab(area);
    const image::Image around_before = grab(around);

    capture::show_scroll_frame(area, 600);
    test_support::pump(300ms);
    ASSERT_NE(capture::scroll_frame_window(), nullptr);
    EXPECT_EQ(scroll_page::difference(grab(area), area_before), "") << "the frame is not in a grab of the area";
    const image::Image ring = grab(around);
    EXPECT_TRUE(pixel_is(ring, 0, 0, capture::frame_outer));
    EXPECT_TRUE(pixel_is(ring, 1, 1, capture::frame_inner));
    EXPECT_TRUE(pixel_is(ring, ring.width - 1, ring.height / 2, capture::frame_outer));
    EXPECT_TRUE(pixel_is(ring, ring.width - 2, ring.height / 2, capture::frame_inner));

    // The label's rows: from the top of the frame's window down to the ring.
    RECT label{};
    GetWindowRect(capture::scroll_frame_window(), &label);
    label.bottom = around.top;
    ASSERT_GT(label.bottom - label.top, 10);
    const image::Image count_600 = grab(label);
    EXPECT_TRUE(pixel_is(count_600, 1, 1, capture::label_fill)) << "the label box is above the ring";
    capture::set_scroll_rows(1234);
    test_support::pump(300ms);
    EXPECT_NE(scroll_page::difference(grab(label), count_600), "") << "the label shows the new count";
    EXPECT_EQ(capture::rows_label(1234), "Rows collected: 1234");

    capture::hide_scroll_frame();
    test_support::pump(300ms);
    EXPECT_EQ(capture::scroll_frame_window(), nullptr);
    EXPECT_EQ(scroll_page::difference(grab(around), around_before), "") << "nothing of the frame is left";
}

}  // namespace
