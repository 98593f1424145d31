/*
 * Checks app::layout as a pure function from client size and DPI to control places, without
 * creating a window. One test compares the whole table at the reference size; the other picks
 * single controls out of the table for sizes and DPIs where rounding or clamping shows. Expected
 * places are in 96 DPI units at every DPI.
 */
#include "app/layout.hpp"

#include "rects.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace control = app::control;
using native::Place;

// A missing id fails the test but yields an empty Place, so the end iterator is never dereferenced
// and the remaining cases still run.
Place find(const std::array<Place, 11>& places, int id) {
    const auto it = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.id == id; });
    EXPECT_NE(it, places.end()) << "no place for control " << id;
    return it == places.end() ? Place{} : *it;
}

TEST(AppLayout, WholeTableAtTheReferenceSize) {
    // 514 x 461 at 96 DPI: two columns of 228, three bottom buttons of 148, a list 170 high.
    const std::array<Place, 11> expected{{
        {control::title, 24, 16, 466, 39},
        {control::capture_area, 24, 65, 228, 40},
        {control::capture_window, 262, 65, 228, 40},
        {control::capture_screen, 24, 113, 228, 40},
        {control::capture_scrolling, 262, 113, 228, 40},
        {control::recent_label, 24, 170, 466, 23},
        {control::recent_list, 24, 197, 466, 170},
        {control::edit, 24, 380, 148, 33},
        {control::open_folder, 182, 380, 148, 33},
        {control::change_folder, 340, 380, 148, 33},
        {control::status, 24, 427, 466, 25},
    }};
    EXPECT_EQ(app::layout(514, 461, 96), expected) << "creation order and every value";
}

TEST(AppLayout, SizesAndDpis) {
    struct Case {
        const char* name;
        int client_width, client_height;
        UINT dpi;
        int id;
        Place expected;
    };
    // At 144 DPI, 691 pixels are 460 units after truncation, one less than the reference, so the
    // list loses one unit and the status line moves up one. A width of 40 leaves 40 - 48 = -8,
    // hence a column of (-8 - 10) / 2 = -9 and a second column at 24 - 9 + 10 = 25. A height of
    // 200 is 261 below the reference, and 170 - 261 = -91.
    const Case cases[] = {
        {"144 dpi reads the client in units, truncating",
         771,
         691,
         144,
         control::recent_list,
         {control::recent_list, 24, 197, 466, 169}},
        {"144 dpi anchors the status line to the bottom",
         771,
         691,
         144,
         control::status,
         {control::status, 24, 426, 466, 25}},
        {"120 dpi second column",
         643,
         576,
         120,
         control::capture_scrolling,
         {control::capture_scrolling, 262, 113, 228, 40}},
        {"below 96 dpi counts as 96",
         514,
         461,
         72,
         control::change_folder,
         {control::change_folder, 340, 380, 148, 33}},
        {"odd width truncates the column toward zero",
         515,
         461,
         96,
         control::capture_window,
         {control::capture_window, 262, 65, 228, 40}},
        {"three columns truncate", 520, 461, 96, control::change_folder, {control::change_folder, 344, 380, 150, 33}},
        {"too narrow: the second column starts from the unclamped width",
         40,
         461,
         96,
         control::capture_window,
         {control::capture_window, 25, 65, -9, 40}},
        {"too narrow: full-width rows keep one unit", 40, 461, 96, control::title, {control::title, 24, 16, 1, 39}},
        {"too low: the list height goes negative for native::position to clamp",
         514,
         200,
         96,
         control::recent_list,
         {control::recent_list, 24, 197, 466, -91}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(app::layout(c.client_width, c.client_height, c.dpi), c.id), c.expected) << c.name;
    }
}

}  // namespace
