#pragma once
// The main window's layout: where its eleven controls go for a client size and DPI.

#include "native/place.hpp"
#include "shell/controls.hpp"

#include <windows.h>

#include <array>

namespace app {

// The controls in creation order, in 96-DPI units, for a client area of client_width x
// client_height pixels at dpi (below 96 counts as 96). The list takes all the height the fixed
// rows leave and the bottom row stays anchored to the bottom edge; the second column starts from
// the unclamped column width, so a client too narrow for two columns gives overlapping buttons
// rather than negative positions, and widths below one unit are left for native::position.
std::array<native::Place, 11> layout(int client_width, int client_height, UINT dpi);

// The smallest window, in 96-DPI units: enough for every row and a list of positive height.
inline constexpr int min_width = 450;
inline constexpr int min_height = 410;

}  // namespace app
