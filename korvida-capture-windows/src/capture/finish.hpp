#pragma once
// What a finished selection turns into: a picked window, a dragged area, or the start of a
// scrolling capture. Nothing at all (the main window simply comes back) for a click outside every
// window, a plain click or a rectangle under 2 pixels either way.

#include "capture/selection.hpp"
#include "desktop/geometry.hpp"

#include <windows.h>

#include <vector>

namespace capture {

// Whether a window listed above chosen (before it, up to chosen's handle) overlaps it with a
// positive area, so the frozen screen shows part of another window where chosen should be.
bool covered(const std::vector<desktop::Target>& targets, const desktop::Target& chosen);

// Hands the selection on; its overlay window is already gone.
void finish_selection(Selection selection);

// Whether an area capture has been taken in this run (its rectangle is kept in memory only).
bool has_last_area();

// Takes the last area capture's rectangle again from this area selection's frozen screen, clipped
// to it, as a drag over it would; the overlay window is already gone.
void repeat_last_area(Selection selection);

}  // namespace capture
