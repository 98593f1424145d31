#pragma once
// What the selection overlay shows: the frozen screen exactly as it was (no dimming), the picked
// window or dragged rectangle in a two-colour frame, and the label that follows the pointer.

#include "capture/selection.hpp"

#include <windows.h>

namespace capture {

// The frame's outer and inner colours, the label box and its text.
inline constexpr COLORREF frame_outer = RGB(0, 105, 112);
inline constexpr COLORREF frame_inner = RGB(117, 251, 234);
inline constexpr COLORREF label_fill = RGB(24, 39, 45);
inline constexpr COLORREF label_ink = RGB(245, 250, 248);

// Draws the whole overlay onto dc at dpi; reads the selection and changes nothing.
void paint_selection(HDC dc, const Selection& selection, UINT dpi);

}  // namespace capture
