#include "capture/stitch.hpp"
#include "scroll_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using scroll_page::Layout;
using scroll_page::Page;

// Names the first part in which two stitchers differ, or gives an empty string when they agree.
// Tests copy a stitcher before a push that must change nothing and compare afterwards. The piece
// counts are compared before the loop, which keeps b.frames[i] in range.
std::string state_difference(const stitch::Stitcher& a, const stitch::Stitcher& b) {
    if (a.width != b.width || a.height != b.height) return "width or height";
    if (a.overlap_ratio != b.overlap_ratio) return "overlap ratio";
    if (a.previous != b.previous) return "previous rows";
    if (a.frames.size() != b.frames.size()) return "number of pieces";
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const std::string d = scroll_page::difference(a.frames[i], b.frames[i]);
        if (!d.empty()) return "piece " + std::to_string(i) + ": " + d;
    }
    return {};
}

// Adds up the real piece heights, so that the height the stitcher keeps as a separate number can
// be checked against them.
std::uint32_t piece_rows(const stitch::Stitcher& s) {
    std::uint32_t sum = 0;
    for (const image::Image& piece : s.frames) sum += piece.height;
    return sum;
}

// Takes the stitcher by value because composing uses it up: callers here move theirs in and must
// not read it afterwards. A missing result is recorded as a failure and replaced by an empty
// image, so the caller's comparison still runs instead of dereferencing nothing.
image::Image compose(stitch::Stitcher s) {
    std::optional<image::Image> composed = std::move(s).compose();
    EXPECT_TRUE(composed.has_value());
    return composed ? std::move(*composed) : image::Image{};
}

TEST(Stitcher, FirstFrameIsTakenWhole) {
    const Page page = scroll_page::make({.width = 1000, .body = 1200});
    const image::Image first = scroll_page::frame(page, 800, 0);
    stitch::Stitcher s;
    EXPECT_EQ(s.overlap_ratio, 0.25);

    // Comparing with true also covers errors: a push that holds an error is unequal to any value.
    EXPECT_EQ(s.push(first), true);
    ASSERT_EQ(s.frames.size(), 1u);
    EXPECT_EQ(scroll_page::difference(s.frames[0], first), "");
    EXPECT_EQ(s.width, 1000u);
    EXPECT_EQ(s.height, 800u);
    ASSERT_TRUE(s.previous.has_value());
    // The next push is lined up against these rows, so they must describe the frame just taken.
    EXPECT_EQ(*s.previous, stitch::Rows::build(first));
}

// One scrolling session: the page, the size of the view, and the scroll positions pushed in turn
// to a single stitcher.
struct PageCase {
    const char* name;
    Layout layout;
    std::uint32_t height;                // of the grabbed rectangle
    std::vector<std::uint32_t> scrolls;  // body scroll position of each frame
    // The expected answer of each push, one entry per scroll position; false means the frame
    // showed nothing new.
    std::vector<bool> appended;
};

// Frames of a scrolling page, stitched, give back the page: header once, body, footer once.
TEST(Stitcher, ReproducesTheScrolledPage) {
    const std::vector<PageCase> cases = {
        {"plain scroll by 120 rows", {.width = 400, .body = 2000}, 800, {0, 120}, {true, true}},
        {"the same view again adds nothing",
         {.width = 400, .body = 2000},
         800,
         {0, 0, 120, 120},
         {true, false, true, false}},
        {"scrolls of 1 row, many rows, and an overlap of only 4 rows",
         {.width = 320, .body = 3000},
         800,
         {0, 1, 5, 125, 126, 600, 1396, 1400, 2200},
         {true, true, true, true, true, true, true, true, true}},
        {"fixed 50-row footer",
         {.width = 400, .body = 2000, .footer = 50},
         800,
         {0, 120, 240, 250},
         {true, true, true, true}},
        {"fixed 60-row header", {.width = 400, .body = 2000, .header = 60}, 800, {0, 120, 240}, {true, true, true}},
        {"fixed header, then 40 rows of overlap below it",
         {.width = 300, .body = 2000, .header = 60},
         800,
         {0, 120, 820},
         {true, true, true}},
        {"fixed header and footer",
         {.width = 400, .body = 2000, .header = 40, .footer = 30},
         500,
         {0, 90, 250, 600, 604, 604},
         {true, true, true, true, true, false}},
        {"blank stretch shorter than a frame",
         {.width = 300, .body = 2000, .blanks = {{900, 150}}},
         400,
         {0, 300, 600, 610, 700, 820, 900, 1000, 1100, 1300},
         {true, true, true, true, true, true, true, true, true, true}},
        {"narrow frames", {.width = 1, .body = 600}, 100, {0, 30, 60, 61}, {true, true, true, true}},
        // Above that the footer is not found as one, but the frame lines up above it.
        {"a footer taller than a third of the frame",
         {.width = 300, .body = 3000, .footer = 300},
         800,
         {0, 120, 240},
         {true, true, true}},
    };
    for (const PageCase& c : cases) {
        const Page page = scroll_page::make(c.layout);
        stitch::Stitcher s;
        std::uint32_t last = 0;
        for (std::size_t i = 0; i < c.scrolls.size(); ++i) {
            const auto pushed = s.push(scroll_page::frame(page, c.height, c.scrolls[i]));
            ASSERT_TRUE(pushed.has_value()) << c.name << ", frame " << i << ": " << pushed.error();
            EXPECT_EQ(*pushed, c.appended[i]) << c.name << ", frame " << i;
            if (c.appended[i]) last = std::max(last, c.scrolls[i]);
        }
        EXPECT_EQ(piece_rows(s), s.height) << c.name;
        EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, c.height, last)), "")
            << c.name;
    }
}

// A frame grabbed after the application scrolled but before it painted the strip the scroll
// uncovered: the picture moved up by `scroll - before`, and the bottom of the body still shows
// what the view at `before` had there (ScrollWindowEx copies the pixels and paints the rest later).
image::Image unpainted(const Page& page, std::uint32_t height, std::uint32_t before, std::uint32_t scroll) {
    image::Image frame = scroll_page::frame(page, height, scroll);
    const std::uint32_t bottom = height - page.footer.height;
    const std::uint32_t strip = scroll - before;
    scroll_page::paste(frame, scroll_page::rows(scroll_page::frame(page, height, before), bottom - strip, strip),
                       bottom - strip);
    return frame;
}

struct Shot {
    std::uint32_t scroll;
    std::optional<std::uint32_t> painted_up_to = std::nullopt;  // the scroll its bottom strip shows
};

struct RepaintCase {
    const char* name;
    Layout layout;
    std::uint32_t height;
    std::vector<Shot> shots;
};

// Scrolling in Wine's Notepad, what the grabs really showed: a frame grabbed between the scroll
// and the repaint must neither leave its unfinished strip in the image nor make the next frame
// miss its place (which appended it whole, repeating a view).
TEST(Stitcher, FramesGrabbedBeforeTheRepaintComeOutRight) {
    const std::vector<RepaintCase> cases = {
        {"unpainted, then the same view finished", {.width = 400, .body = 3000}, 570, {{0}, {42, 0}, {42}, {84}}},
        {"unpainted, then the next scroll", {.width = 400, .body = 3000}, 570, {{0}, {42, 0}, {84}, {126}}},
        {"unpainted after two notches, then a third", {.width = 400, .body = 3000}, 570, {{0}, {84, 0}, {126}}},
        {"unpainted frames in a row", {.width = 400, .body = 3000}, 570, {{0}, {42, 0}, {84, 42}, {126, 84}, {126}}},
        {"under a fixed header and above a fixed footer",
         {.width = 400, .body = 3000, .header = 40, .footer = 30},
         600,
         {{0}, {60, 0}, {120}, {180, 120}, {240}}},
    };
    for (const RepaintCase& c : cases) {
        const Page page = scroll_page::make(c.layout);
        stitch::Stitcher s;
        std::uint32_t lowest = 0;
        for (const Shot& shot : c.shots) {
            const auto pushed = s.push(shot.painted_up_to ? unpainted(page, c.height, *shot.painted_up_to, shot.scroll)
                                                          : scroll_page::frame(page, c.height, shot.scroll));
            ASSERT_TRUE(pushed.has_value()) << c.name;
            lowest = std::max(lowest, shot.scroll);
        }
        EXPECT_EQ(s.unplaced, 0u) << c.name;
        EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, c.height, lowest)), "")
            << c.name;
    }
}

// The unpainted strip's first rows can differ from the finished ones only where no sample looks
// (column 0 never is): equal by their hashes, they must still be taken from the finished frame.
TEST(Stitcher, UnpaintedStripIsReplacedWholeWhereNoSampleLooks) {
    const Page page = scroll_page::make({.width = 400, .body = 3000});
    image::Image caught = unpainted(page, 570, 0, 42);
    const image::Image finished = scroll_page::frame(page, 570, 42);
    scroll_page::paste(caught, scroll_page::rows(finished, 528, 3), 528);
    for (std::uint32_t y = 528; y < 531; ++y) caught.pixels[image::offset(caught, 0, y)] ^= 0x80;
    stitch::Stitcher s;
    ASSERT_EQ(s.push(scroll_page::frame(page, 570, 0)), true);
    ASSERT_EQ(s.push(caught), true);
    ASSERT_EQ(s.push(finished), true) << "the finished strip replaces the unpainted one";
    EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, 570, 42)), "");
}

// A frame that lines up nowhere yet still shows rows collected before is left out and counted:
// appended whole, it would repeat them. The next frame that lines up is stitched as usual.
TEST(Stitcher, FrameThatLinesUpNowhereButRepeatsRowsIsLeftOut) {
    const Page page = scroll_page::make({.width = 400, .body = 3000});
    const image::Image view = scroll_page::frame(page, 400, 0);
    // Scrolled by 150 rows, with a tooltip over rows it shares with the view before.
    image::Image covered = scroll_page::frame(page, 400, 150);
    scroll_page::paste(covered, scroll_page::plain(400, 40, 40, 40, 40), 100);
    stitch::Stitcher s;
    ASSERT_EQ(s.push(view), true);
    const stitch::Stitcher before = s;

    EXPECT_EQ(s.push(covered), false);
    EXPECT_EQ(s.unplaced, 1u);
    EXPECT_EQ(state_difference(s, before), "");
    EXPECT_EQ(s.push(scroll_page::frame(page, 400, 150)), true);
    EXPECT_EQ(s.unplaced, 1u);
    EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, 400, 150)), "");
}

// With a 50-row footer the view shows 750 body rows. Scrolling by 120 brings 120 new ones, rows
// 630 to 749 of the second frame, and its footer follows them, so the new piece has 170 rows. The
// first piece drops to 750, and 750 + 170 = 920.
TEST(Stitcher, FixedFooterMovesBelowTheNewRows) {
    const Page page = scroll_page::make({.width = 1000, .body = 2000, .footer = 50});
    const image::Image second = scroll_page::frame(page, 800, 120);
    stitch::Stitcher s;
    ASSERT_TRUE(s.push(scroll_page::frame(page, 800, 0)).has_value());

    EXPECT_EQ(s.push(second), true);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[0].height, 750u) << "the collected image loses its footer";
    EXPECT_EQ(scroll_page::difference(s.frames[1], scroll_page::rows(second, 630, 170)), "");
    EXPECT_EQ(s.height, 920u);
}

// The header needs no trimming, as it already sits at the top of the first piece. The second frame
// adds just its last 120 rows, 680 to 799, so its own copy of the header is left out.
TEST(Stitcher, FixedHeaderStaysOnlyAtTheTop) {
    const Page page = scroll_page::make({.width = 1000, .body = 2000, .header = 60});
    const image::Image second = scroll_page::frame(page, 800, 120);
    stitch::Stitcher s;
    ASSERT_TRUE(s.push(scroll_page::frame(page, 800, 0)).has_value());

    EXPECT_EQ(s.push(second), true);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[0].height, 800u);
    EXPECT_EQ(scroll_page::difference(s.frames[1], scroll_page::rows(second, 680, 120)), "");
    EXPECT_EQ(s.height, 920u);
}

// Two frames of one page, the first at scroll 0 and the second at `scroll`, that must end up
// stacked unchanged.
struct WholeCase {
    const char* name;
    Layout layout;
    std::uint32_t height, scroll;
};

// When nothing establishes an alignment and nothing of the previous frame is left in the frame,
// it is appended whole, fixed rows and all, and counted as not placed.
TEST(Stitcher, FrameWithoutProvenAlignmentIsAppendedWhole) {
    const std::vector<WholeCase> cases = {
        {"scrolled further than a frame height", {.width = 600, .body = 3000, .footer = 40}, 800, 900},
        {"an overlap of only 3 rows", {.width = 300, .body = 3000}, 800, 797},
        {"an overlap of 10 blank rows", {.width = 300, .body = 3000, .blanks = {{780, 20}}}, 800, 790},
    };
    for (const WholeCase& c : cases) {
        const Page page = scroll_page::make(c.layout);
        const image::Image first = scroll_page::frame(page, c.height, 0);
        const image::Image second = scroll_page::frame(page, c.height, c.scroll);
        stitch::Stitcher s;
        ASSERT_TRUE(s.push(first).has_value()) << c.name;

        EXPECT_EQ(s.push(second), true) << c.name;
        EXPECT_EQ(s.unplaced, 1u) << c.name;
        EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stack({first, second})), "") << c.name;
    }
}

// Three equal rows at the bottom are not a footer, yet the frame lines up above them (a tail that
// changed), so either way the page comes out with its fixed rows once, at the bottom.
TEST(Stitcher, FixedRowsAtTheBottomEndUpOnce) {
    for (const std::uint32_t footer : {3u, 4u}) {
        const Page page = scroll_page::make({.width = 300, .body = 2000, .footer = footer});
        const image::Image first = scroll_page::frame(page, 400, 0);
        const image::Image second = scroll_page::frame(page, 400, 100);
        stitch::Stitcher s;
        ASSERT_TRUE(s.push(first).has_value());
        ASSERT_EQ(s.push(second), true);
        EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, 400, 100)), "")
            << footer << " rows";
    }
}

// Subtracts r, g, b from the colours of the rows y with y % 15 == 3 (when `third` is true) or of
// the other rows (false).
void darken(image::Image& img, int r, int g, int b, std::optional<bool> third = std::nullopt) {
    const int by[3] = {r, g, b};
    for (std::uint32_t y = 0; y < img.height; ++y) {
        // Without a value for `third` no row is skipped and the whole image is darkened.
        if (third && (y % 15 == 3) != *third) continue;
        for (std::uint32_t x = 0; x < img.width; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                std::uint8_t& v = img.pixels[image::offset(img, x, y) + c];
                // Stops at 0 instead of wrapping round to a bright value. The inner loop covers
                // three channels, so alpha keeps its value.
                v = static_cast<std::uint8_t>(std::max(0, v - by[c]));
            }
        }
    }
}

// A pair of frames whose second one is altered after being cut from the page, so that it cannot be
// placed by equal row hashes.
struct TolerantCase {
    const char* name;
    Layout layout;
    std::uint32_t height, scroll;
    void (*change)(image::Image&);  // makes every row hash differ from the previous frame's
    // Rows the second frame must add: the scroll distance when the search places it, or the full
    // frame height when it gives up.
    std::uint32_t growth;
};

// Colours that no longer match exactly are lined up by the tolerant search, within its limits.
TEST(Stitcher, TolerantSearchPlacesFramesThatOnlyAlmostMatch) {
    const std::vector<TolerantCase> cases =
        {
            {"noise of 2 levels",
             {.width = 800, .body = 2000},
             600,
             120,
             [](image::Image& f) { scroll_page::add_noise(f, 2, 99); },
             120},
            {"colours 8 levels darker: error 64",
             {.width = 300, .body = 2000},
             600,
             120,
             [](image::Image& f) { darken(f, 8, 8, 8); },
             120},
            {"colours 8, 8 and 9 levels darker: error 69.7",
             {.width = 300, .body = 2000},
             600,
             120,
             [](image::Image& f) { darken(f, 8, 8, 9); },
             600},
            {"noise below a fixed header",
             {.width = 400, .body = 2000, .header = 60},
             800,
             120,
             [](image::Image& f) {
        image::Image body = scroll_page::rows(f, 60, f.height - 60);
        scroll_page::add_noise(body, 2, 5);
        scroll_page::paste(f, body, 60);
             },
             120},
            // 600 rows need an overlap of 60: shifts 1 to 539 are tried.
            {"the largest shift tried",
             {.width = 300, .body = 2000},
             600,
             539,
             [](image::Image& f) { scroll_page::add_noise(f, 2, 7); },
             539},
            {"one more than the largest shift tried",
             {.width = 300, .body = 2000},
             600,
             540,
             [](image::Image& f) { scroll_page::add_noise(f, 2, 7); },
             600},
            // At shift 100 the search reads every 15th row from row 3 on, the confirmation every 7th:
            // the rows that only the confirmation reads are 11 levels off.
            {"the confirmation on twice the rows fails",
             {.width = 300, .body = 2000},
             600,
             100,
             [](image::Image& f) {
        darken(f, 8, 8, 8, true);
        darken(f, 11, 11, 11, false);
             },
             600},
                                    {"the rows the search reads are 9 levels off",
                                     {.width = 300, .body = 2000},
                                     600,
                                     100,
                                     [](image::Image& f) {
        darken(f, 9, 9, 9, true);
        scroll_page::disturb_odd_samples(f);
                                     },
                                     600},
        };
    for (const TolerantCase& c : cases) {
        const Page page = scroll_page::make(c.layout);
        image::Image second = scroll_page::frame(page, c.height, c.scroll);
        c.change(second);
        stitch::Stitcher s;
        ASSERT_TRUE(s.push(scroll_page::frame(page, c.height, 0)).has_value()) << c.name;

        EXPECT_EQ(s.push(second), true) << c.name;
        EXPECT_EQ(s.height, c.height + c.growth) << c.name;
        EXPECT_EQ(scroll_page::difference(s.frames.back(), scroll_page::rows(second, c.height - c.growth, c.growth)),
                  "")
            << c.name;
    }
}

TEST(Stitcher, TiesInTheTolerantSearchGoToTheSmallerShift) {
    // The body repeats every 40 rows and the view moved by 50: shifts 10, 50, 90, ... fit equally.
    const Page page = scroll_page::make({.width = 460, .body = 1000, .period = 40});
    // A move of 50 in a pattern of 40 rows looks the same as a move of 10.
    image::Image second = scroll_page::frame(page, 200, 50);
    scroll_page::disturb_odd_samples(second);
    const stitch::Rows cur = stitch::Rows::build(second);
    stitch::Stitcher s;
    ASSERT_TRUE(s.push(scroll_page::frame(page, 200, 0)).has_value());
    // Confirms the setup before the push: the smallest, the true and the largest of these shifts
    // all fit with error 0, while the hashes differ, so exact matching cannot settle it first.
    for (const std::uint32_t shift : {10u, 50u, 170u}) {
        ASSERT_EQ(cur.alignment_error(*s.previous, 0, 200 - shift, shift, 1), 0.0) << shift;
        ASSERT_NE(cur.hashes[0], s.previous->hashes[shift]) << shift;
    }

    EXPECT_EQ(s.push(second), true);
    // 200 + 10, not 200 + 50: the true distance cannot be known from the rows.
    EXPECT_EQ(s.height, 210u) << "the smallest of the equally good shifts";
}

// The blank stretch covers page rows 500 to 1999 and the views lie between 600 and 1599, so each
// frame is blank throughout. Scrolling down, back up or far ahead must leave even the remembered
// rows as they were.
TEST(Stitcher, BlankFramesNeverGrow) {
    const Page page = scroll_page::make({.width = 500, .body = 3000, .blanks = {{500, 1500}}});
    stitch::Stitcher s;
    ASSERT_EQ(s.push(scroll_page::frame(page, 400, 600)), true);
    for (const std::uint32_t scroll : {700u, 650u, 1200u}) {
        const stitch::Stitcher before = s;
        EXPECT_EQ(s.push(scroll_page::frame(page, 400, scroll)), false) << scroll;
        EXPECT_EQ(state_difference(s, before), "") << scroll;
    }
    EXPECT_EQ(s.height, 400u);
}

// Works on its own copy of the image and puts noise on `count` rows from `first` on, leaving the
// other rows identical.
image::Image with_changed_rows(image::Image img, std::uint32_t first, std::uint32_t count) {
    image::Image changed = scroll_page::rows(img, first, count);
    scroll_page::add_noise(changed, 3, first);
    scroll_page::paste(img, changed, first);
    return img;
}

struct UnmovedCase {
    const char* name;
    image::Image first;
    std::uint32_t changed_first, changed_count;
    bool appended;
    std::uint32_t unplaced;
};

// A frame that agrees with the previous one at 92 % of its rows, on at least 8 different rows,
// has not moved: a blinking caret or a hover highlight adds nothing. Below that it lines up
// nowhere, and as it repeats most of the rows collected it is left out, not appended whole.
TEST(Stitcher, MostlyUnchangedFrameCountsAsNotMoved) {
    const image::Image text100 = scroll_page::text(300, 100, 5);
    const std::vector<UnmovedCase> cases = {
        {"caret blinks in 5 of 800 rows", scroll_page::text(300, 800, 4), 100, 5, false, 0},
        {"92 of 100 rows agree", text100, 40, 8, false, 0},
        {"91 of 100 rows agree", text100, 40, 9, false, 1},
        {"the agreeing rows are all alike", scroll_page::plain(300, 400, 250, 250, 250), 0, 1, true, 1},
    };
    for (const UnmovedCase& c : cases) {
        stitch::Stitcher s;
        ASSERT_TRUE(s.push(c.first).has_value()) << c.name;
        const auto pushed = s.push(with_changed_rows(c.first, c.changed_first, c.changed_count));
        ASSERT_TRUE(pushed.has_value()) << c.name;
        EXPECT_EQ(*pushed, c.appended) << c.name;
        EXPECT_EQ(s.height, c.appended ? 2 * c.first.height : c.first.height) << c.name;
        EXPECT_EQ(s.unplaced, c.unplaced) << c.name;
    }
}

// A frame that push must refuse, with the exact message expected.
struct RefusedCase {
    const char* name;
    image::Image frame;
    const char* message;
};

TEST(Stitcher, RefusedFramesChangeNothing) {
    const Page page = scroll_page::make({.width = 1000, .body = 2000});
    const std::vector<RefusedCase> cases = {
        {"zero width", image::blank(0, 800), "Empty capture frame."},
        {"zero height", image::blank(1000, 0), "Empty capture frame."},
        {"narrower", scroll_page::text(999, 800, 3), "Capture dimensions changed."},
        {"shorter", scroll_page::text(1000, 799, 3), "Capture dimensions changed."},
        {"taller", scroll_page::text(1000, 801, 3), "Capture dimensions changed."},
    };
    stitch::Stitcher s;
    for (const RefusedCase& c : cases) {
        if (c.frame.height == 0 || c.frame.width == 0) {
            const auto pushed = stitch::Stitcher{}.push(c.frame);
            ASSERT_FALSE(pushed.has_value()) << c.name << " as the first frame";
            EXPECT_EQ(pushed.error(), c.message) << c.name << " as the first frame";
        }
    }
    ASSERT_TRUE(s.push(scroll_page::frame(page, 800, 0)).has_value());
    for (const RefusedCase& c : cases) {
        const stitch::Stitcher before = s;
        const auto pushed = s.push(c.frame);
        ASSERT_FALSE(pushed.has_value()) << c.name;
        EXPECT_EQ(pushed.error(), c.message) << c.name;
        EXPECT_EQ(state_difference(s, before), "") << c.name;
    }
    // The capture goes on with frames of the right size.
    EXPECT_EQ(s.push(scroll_page::frame(page, 800, 120)), true);
    EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, 800, 120)), "");
}

// A transparent frame whose sampled pixels are random: it lines up with no other such frame.
image::Image unrelated(std::uint32_t width, std::uint32_t height, std::uint64_t seed) {
    image::Image img = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t k = 0; k < stitch::signature_samples; ++k) {
            // Every sample gets its own number as long as signature_samples is at most 32. The
            // same seed rebuilds the same frame, which the limit test relies on.
            const std::uint64_t bits = scroll_page::mix(seed, std::uint64_t{y} * 32 + k);
            // Writes just the columns that row signatures are sampled from; the remaining pixels
            // stay blank.
            const std::size_t at = image::offset(img, stitch::sample_column(width, k), y);
            for (std::size_t channel = 0; channel < 3; ++channel) {
                img.pixels[at + channel] = static_cast<std::uint8_t>(bits >> (8 * channel));
            }
        }
    }
    return img;
}

struct LimitCase {
    const char* name;
    std::uint32_t width, frames;  // this many unrelated frames of 12 rows fill the limit
    std::uint64_t bytes;          // what they hold
};

TEST(Stitcher, StopsAtTheImageSizeLimit) {
    // Frames of 12 rows are too short for the tolerant search, which keeps this test quick.
    constexpr std::uint32_t rows = 12;
    const std::vector<LimitCase> cases = {
        {"width 1,920: 52,428 rows", 1920, 4369, 402'647'040},
        {"width 2,048: exactly 402,653,184 bytes", 2048, 4096, 402'653'184},
    };
    for (const LimitCase& c : cases) {
        stitch::Stitcher s;
        for (std::uint64_t seed = 1; seed <= c.frames; ++seed) {
            ASSERT_EQ(s.push(unrelated(c.width, rows, seed)), true) << c.name << ", frame " << seed;
        }
        ASSERT_EQ(s.height, c.frames * rows) << c.name;
        EXPECT_EQ(image::byte_size(s.width, s.height), c.bytes) << c.name;

        std::vector<const std::uint8_t*> buffers;
        for (const image::Image& piece : s.frames) buffers.push_back(piece.pixels.data());
        const std::optional<stitch::Rows> previous = s.previous;

        // The last frame scrolled by a single row: one row too many.
        const image::Image last = unrelated(c.width, rows, c.frames);
        const auto pushed =
            s.push(scroll_page::stack({scroll_page::rows(last, 1, rows - 1), scroll_page::text(c.width, 1, 5)}));
        ASSERT_FALSE(pushed.has_value()) << c.name;
        EXPECT_EQ(pushed.error(), "The scrolling capture reached its image size limit.") << c.name;
        EXPECT_EQ(s.height, c.frames * rows) << c.name;
        EXPECT_EQ(s.previous, previous) << c.name;
        ASSERT_EQ(s.frames.size(), buffers.size()) << c.name;
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            ASSERT_EQ(s.frames[i].pixels.data(), buffers[i]) << c.name << ", piece " << i;
            ASSERT_EQ(s.frames[i].height, rows) << c.name << ", piece " << i;
        }
        // Nothing new is still no error at the limit.
        EXPECT_EQ(s.push(last), false) << c.name;
    }
}

TEST(Stitcher, FooterTrimReachesIntoEarlierPieces) {
    // The collected rows end in a piece shorter than the footer, as after a small append.
    const Page page = scroll_page::make({.width = 300, .body = 2000, .footer = 50});
    const image::Image first = scroll_page::frame(page, 400, 0);
    stitch::Stitcher s;
    s.frames = {scroll_page::rows(first, 0, 390), scroll_page::rows(first, 390, 10)};
    s.previous = stitch::Rows::build(first);
    s.width = 300;
    s.height = 400;

    EXPECT_EQ(s.push(scroll_page::frame(page, 400, 120)), true);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[0].height, 350u);
    EXPECT_EQ(s.frames[1].height, 170u);
    EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, 400, 120)), "");
}

TEST(Stitcher, SlowScrollUnderATallFooterKeepsLittleSpareMemory) {
    // Every push appends 2 new rows plus the 120-row footer, and the next push cuts the footer off
    // again: the pieces must not keep the room of the rows they lost.
    const Page page = scroll_page::make({.width = 200, .body = 1000, .footer = 120});
    stitch::Stitcher s;
    for (std::uint32_t scroll = 0; scroll <= 120; scroll += 2) {
        ASSERT_EQ(s.push(scroll_page::frame(page, 400, scroll)), true) << scroll;
    }
    std::size_t held = 0, used = 0;
    for (std::size_t i = 1; i < s.frames.size(); ++i) {
        held += s.frames[i].pixels.capacity();
        used += s.frames[i].pixels.size();
    }
    EXPECT_LE(held, 2 * used);
    EXPECT_EQ(scroll_page::difference(compose(std::move(s)), scroll_page::stitched(page, 400, 120)), "");
}

// A refused first frame must leave no piece behind, so there is nothing to compose.
TEST(Stitcher, ComposeWithoutFramesGivesNothing) {
    stitch::Stitcher s;
    EXPECT_FALSE(s.push(image::blank(0, 0)).has_value());
    EXPECT_FALSE(std::move(s).compose().has_value());
}

}  // namespace
