#include "editor/layout.hpp"

#include "rects.hpp"

#include <gtest/gtest.h>

namespace {

using native::Place;
using test_support::same;
using test_support::show;

TEST(EditorToolbar, FixedButtonsAndAFullWidthLine) {
    const std::array<Place, 9> expected{{
        {210, 10, 8, 112, 280},
        {213, 127, 8, 82, 280},
        {204, 214, 8, 67, 29},
        {205, 286, 8, 67, 29},
        {202, 358, 8, 58, 29},
        {203, 421, 8, 54, 29},
        {201, 480, 8, 94, 29},
        {211, 10, 47, 864, 28},
        {212, 10, 47, 864, 28},
    }};
    EXPECT_EQ(editor::toolbar(884, 96), expected);

    struct Case {
        const char* name;
        int client_width;
        UINT dpi;
        int line;
    };
    const Case cases[] = {
        {"144 dpi measures the client in units", 1326, 144, 864},
        {"120 dpi truncates", 1105, 120, 864},
        {"below 96 dpi counts as 96", 884, 72, 864},
        {"one unit left over stays", 22, 96, 2},
        {"a line narrower than 2 units becomes 1", 21, 96, 1},
        {"a client narrower than the margins gives 1", 5, 96, 1},
    };
    for (const Case& c : cases) {
        const auto places = editor::toolbar(c.client_width, c.dpi);
        EXPECT_EQ(places[7].width, c.line) << c.name << " (label box)";
        EXPECT_EQ(places[8].width, c.line) << c.name << " (hint line)";
    }
}

TEST(EditorFit, ScaledCentredAndNeverEmpty) {
    struct Case {
        const char* name;
        int client_width, client_height;
        UINT dpi;
        std::uint32_t image_width, image_height;
        bool pinned;
        RECT expected;
    };
    const Case cases[] = {
        {"full hd capture below the toolbar", 884, 592, 96, 1920, 1080, false, {12, 98, 872, 582}},
        {"height limits, centred across the whole width", 884, 592, 96, 1000, 2000, false, {321, 98, 563, 582}},
        {"a small image is enlarged", 884, 592, 96, 10, 10, false, {200, 98, 684, 582}},
        {"144 dpi margin and toolbar", 1326, 888, 144, 1920, 1080, false, {17, 147, 1308, 873}},
        {"pinned: no margin, no toolbar", 200, 100, 96, 200, 100, true, {0, 0, 200, 100}},
        {"halves round away from zero", 10, 10, 96, 4, 1, true, {0, 3, 10, 6}},
        {"a client smaller than the margins still shows a pixel", 5, 5, 96, 100, 50, false, {2, 98, 3, 99}},
        {"an empty image gets one pixel", 884, 592, 96, 0, 0, false, {441, 339, 442, 340}},
    };
    for (const Case& c : cases) {
        const RECT r = editor::fit(c.client_width, c.client_height, c.dpi, c.image_width, c.image_height, c.pinned);
        EXPECT_TRUE(same(r, c.expected)) << c.name << ": " << show(r);
    }
}

}  // namespace
