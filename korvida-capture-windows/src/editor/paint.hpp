#pragma once
// Painting an editor window: the background, the rendered view stretched into place, and on a
// normal window the selected mark's outline and the gesture in progress. Marks are not rendered
// here; they are already in the view.

#include <windows.h>

namespace editor {

inline constexpr COLORREF background = RGB(235, 239, 240);
inline constexpr COLORREF selection_outline = RGB(2, 129, 141);
inline constexpr COLORREF gesture_frame = RGB(0, 107, 120);

void paint(HWND window);

}  // namespace editor
