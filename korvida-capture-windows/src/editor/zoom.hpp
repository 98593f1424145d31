#pragma once
// How an editor window shows its image: fitted to the window or at a chosen scale, scrolled when
// that is larger than the space below the toolbar. Plain geometry, so that painting, pointer input
// and the scroll bars all place the image by one rule, and tests can check it without a window.

#include <windows.h>

#include <cstdint>

namespace editor {

enum class Fit : std::uint8_t {
    window,  // fitted to the window, enlarged when smaller (Ctrl+0)
    shrink,  // fitted, but never shown above 100 %: a screenshot enlarged by repeating pixels looks broken
    none,    // at scale, scrolled by x and y
};

struct Zoom {
    Fit fit = Fit::shrink;
    double scale = 1.0;  // with Fit::none
    // Displayed pixels scrolled past on the left and at the top; kept within the image.
    int x = 0;
    int y = 0;
    // Wheel turns below one notch, kept until they add up to one zoom step.
    int wheel = 0;
};

// The client area an image is shown in: its size, DPI, whether the window is pinned (no toolbar,
// no margin, always fitted) and the thickness of a scroll bar in pixels.
struct Space {
    int width = 0;
    int height = 0;
    UINT dpi = 96;
    bool pinned = false;
    int bar = 17;
};

// Where the image goes for one zoom in one space.
struct Frame {
    RECT image{};         // the whole image as shown; may reach past area when scrolled
    RECT area{};          // what shows the image: below the toolbar, beside the scroll bars shown
    bool across = false;  // the horizontal scroll bar is shown
    bool down = false;    // the vertical one
    int x = 0;            // the zoom's scroll offsets, kept within the image
    int y = 0;
};

// Zoom steps of the wheel and of Ctrl+plus and Ctrl+minus. Above 100 % only whole factors, so
// that every image pixel is repeated equally often.
inline constexpr double zoom_steps[] = {0.10, 0.15, 0.20, 0.25, 1.0 / 3, 0.50, 2.0 / 3, 1, 2, 3, 4, 6, 8};

// The image of image_width x image_height placed for the zoom. Fitted, it is placed as
// editor::fit places it (Fit::shrink at 100 % where the fit would enlarge). At a scale, each
// displayed side is the image's side times the scale, rounded, at least 1; a side that fits is
// centred in the area, a longer one starts at the scrolled position. A scroll bar is shown for
// each side that does not fit, which narrows the area for the other side.
Frame arrange(const Space& space, std::uint32_t image_width, std::uint32_t image_height, const Zoom& zoom);

// The zoom a window opens with: fitted, or at 100 % when fitting would enlarge. An image that the
// fit would show less than half as wide as the space (a scrolling capture) is instead shown as wide
// as the space beside a vertical scroll bar, at most 100 %, scrolled to its top.
Zoom opening(const Space& space, std::uint32_t image_width, std::uint32_t image_height);

// The scale a frame shows its image at, across.
double shown_scale(const Frame& frame, std::uint32_t image_width);

// The next zoom step above (steps > 0) or below the scale, steps times; stops at the ends.
double stepped(double scale, int steps);

// The zoom at scale with the image point that now shows at anchor (a client point, pulled onto
// the image) staying there.
Zoom zoomed(const Space& space, std::uint32_t image_width, std::uint32_t image_height, const Frame& now, double scale,
            POINT anchor);

// The zoom scrolled by dx, dy displayed pixels (positive: towards the right and bottom edge).
// A fitted zoom has nothing to scroll and stays as it is.
Zoom scrolled(const Zoom& zoom, const Frame& now, int dx, int dy);

}  // namespace editor
