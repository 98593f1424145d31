#include "capture/backward.hpp"
#include "scroll_page.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using scroll_page::Layout;

struct BackCase {
    const char* name;
    Layout layout;
    std::uint32_t height;     // of the grabbed rectangle
    std::uint32_t last, now;  // body scroll of the last appended frame and of the new one
    bool expected;
    bool other_page = false;  // the new frame shows a different page at the same scroll
};

// Frames of 300 rows: a frame scrolled back by up to 296 rows still shows 4 collected rows.
TEST(StitchMovedBack, ReportsOnlyAFrameScrolledBackOverCollectedRows) {
    const Layout plain{.width = 240, .body = 1200};
    const Layout fixed{.width = 240, .body = 1200, .header = 40, .footer = 30};
    const Layout blank{.width = 240, .body = 1200, .blanks = {{500, 10}}};
    // Scrolled forward by less than half a period, content that repeats every 50 rows lines up
    // both ways; the larger overlap is the real move.
    const Layout repeating{.width = 240, .body = 1200, .period = 50};
    const std::vector<BackCase> cases = {
        {"back by 1 row", plain, 300, 400, 399, true},
        {"back by 8 rows", plain, 300, 400, 392, true},
        {"back by most of a frame", plain, 300, 400, 150, true},
        {"forward by 1 row", plain, 300, 400, 401, false},
        {"forward by 120 rows", plain, 300, 400, 520, false},
        {"the same view", plain, 300, 400, 400, false},
        {"back by 40 rows under a fixed header, above a fixed footer", fixed, 300, 400, 360, true},
        {"forward by 40 rows between a fixed header and footer", fixed, 300, 400, 440, false},
        {"the same view with a fixed header and footer", fixed, 300, 400, 400, false},
        {"back by 4 rows less than a frame: 4 rows in common", plain, 300, 400, 104, true},
        {"back by 3 rows less than a frame: 3 rows in common", plain, 300, 400, 103, false},
        {"back further than a frame", plain, 300, 400, 80, false},
        {"back with only 10 blank rows in common", blank, 300, 500, 210, false},
        {"a different page", plain, 300, 400, 400, false, true},
        {"repeating content back by 10 rows", repeating, 300, 400, 390, true},
        {"repeating content forward by 10 rows", repeating, 300, 400, 410, false},
        {"repeating content forward by half its period: as likely back", repeating, 300, 400, 425, false},
    };
    for (const BackCase& c : cases) {
        const scroll_page::Page page = scroll_page::make(c.layout);
        Layout unrelated = c.layout;
        unrelated.seed += 1;
        const scroll_page::Page shown = c.other_page ? scroll_page::make(unrelated) : page;
        const stitch::Rows last = stitch::Rows::build(scroll_page::frame(page, c.height, c.last));
        const stitch::Rows now = stitch::Rows::build(scroll_page::frame(shown, c.height, c.now));
        EXPECT_EQ(stitch::moved_back(now, last), c.expected) << c.name;
    }
}

}  // namespace
