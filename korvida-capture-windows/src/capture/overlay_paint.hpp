#pragma once
// What the selection overlay shows: the frozen screen exactly as it was (no dimming), the picked
// window or dragged rectangle in a two-colour frame, the label that follows the pointer and the
// loupe beside it.

#include "capture/selection.hpp"

#include <windows.h>

#include <optional>
#include <string>

namespace capture {

// The frame's outer and inner colours, the label box and its text.
inline constexpr COLORREF frame_outer = RGB(0, 105, 112);
inline constexpr COLORREF frame_inner = RGB(117, 251, 234);
inline constexpr COLORREF label_fill = RGB(24, 39, 45);
inline constexpr COLORREF label_ink = RGB(245, 250, 248);

// Where one paint of pane puts what, in overlay pixels; the label is measured on dc in the pane's
// font. The label and the loupe belong to the pane under the pointer (label_pane) and stay within
// its monitor: for every other pane label_box is empty and there is no loupe. No loupe either when
// none was asked for or it fits nowhere.
struct Scene {
    std::optional<RECT> frame;
    std::string label;
    RECT label_box{};
    std::optional<RECT> loupe;
};
Scene scene(HDC dc, const Selection& selection, const Pane& pane, UINT dpi, bool with_loupe = true);

// Draws pane's part of the overlay onto its dc at its dpi; reads the selection and changes
// nothing. Every pixel is written once per paint, so nothing flickers. with_loupe is there for
// the benchmark, which compares a paint with the loupe to one without.
void paint_selection(HDC dc, const Selection& selection, const Pane& pane, UINT dpi, bool with_loupe = true);

}  // namespace capture
