#pragma once
// Painting an editor window: the background, the rendered view stretched into place, and on a
// normal window the selected mark's outline and the gesture in progress. Marks are not rendered
// here; they are already in the view.

#include "editor/state.hpp"

#include <windows.h>

namespace editor {

inline constexpr COLORREF background = RGB(235, 239, 240);
inline constexpr COLORREF selection_outline = RGB(2, 129, 141);
// A handle of the selected mark: a white square, 2 * handle_half + 1 pixels wide, outlined.
inline constexpr COLORREF handle_fill = RGB(255, 255, 255);
inline constexpr int handle_half = 3;
inline constexpr COLORREF gesture_frame = RGB(0, 107, 120);

// Paints what the update region asks for; every piece comes out as in a paint of the whole.
void paint(HWND window);

// Draws part of the client area at once, as a paint of it would, without waiting for WM_PAINT:
// the pointer's every move during a drag and what a scroll uncovers are shown this way. What else
// is invalid stays so.
void draw_now(HWND window, HRGN part);
void draw_now(HWND window, const RECT& part);

// The client pixels the gesture's preview covers, grown by its pen; empty without a preview. A
// move during a drag repaints only what the preview covered before and after it.
RECT preview_bounds(const Editor& editor, const RECT& shown);

}  // namespace editor
