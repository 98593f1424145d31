/*
 * Turns the client size into 96-DPI units and derives each control's rectangle from it with fixed
 * margins and gaps, keeping no state.
 */
#include "app/layout.hpp"

#include <algorithm>

namespace app {

std::array<native::Place, 11> layout(int client_width, int client_height, UINT dpi) {
    const int d = static_cast<int>(std::max<UINT>(dpi, 96));
    const int w = client_width * 96 / d;
    const int h = client_height * 96 / d;
    // Two 24-unit margins and a 10-unit gap make 58: w = 514 gives b2 = 228, so the second column
    // runs from 262 to 490.
    const int b2 = (w - 58) / 2;
    const int b3 = (w - 68) / 3;
    const int f = std::max(w - 48, 1);
    using namespace control;
    return {{
        {title, 24, 16, f, 39},
        {capture_area, 24, 65, b2, 40},
        {capture_window, b2 + 34, 65, b2, 40},
        {capture_screen, 24, 113, b2, 40},
        {capture_scrolling, b2 + 34, 113, b2, 40},
        {recent_label, 24, 170, f, 23},
        {recent_list, 24, 197, f, h - 291},
        {edit, 24, h - 81, b3, 33},
        {open_folder, b3 + 34, h - 81, b3, 33},
        {change_folder, 2 * b3 + 44, h - 81, b3, 33},
        {status, 24, h - 34, f, 25},
    }};
}

}  // namespace app
