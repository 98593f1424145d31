#pragma once
// Screen geometry in physical pixels of the virtual screen (the primary monitor's top-left corner
// is the origin, so coordinates may be negative; right and bottom are exclusive), and the list of
// top-level windows a window capture can target.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// A capturable top-level window and its visible frame (without the drop shadow where DWM says so).
struct Target {
    std::string title;
    HWND hwnd = nullptr;
    RECT rect{};
};

// The bounding rectangle of all monitors.
RECT virtual_rect();

// The whole monitor under the mouse pointer (taskbar included); the virtual screen if unknown.
RECT monitor_at_cursor();

// Every monitor's whole rectangle, in the order the system lists them; the virtual screen alone
// when the system lists none.
std::vector<RECT> monitors();

// The rectangle spanned by two corner points, whichever order they come in.
RECT region(POINT a, POINT b);

// A width x height rectangle centred on monitor, each side first cut to the monitor's; an odd
// difference leaves the extra pixel right of and below it.
RECT centred(const RECT& monitor, LONG width, LONG height);

// The intersection of a and b, or nothing when it has no area (touching edges give nothing).
std::optional<RECT> clip(const RECT& a, const RECT& b);

// Capturable windows from the topmost down: visible, not minimised, titled, not this process's,
// not cloaked, at least 9 x 9 pixels.
std::vector<Target> windows();

}  // namespace desktop
