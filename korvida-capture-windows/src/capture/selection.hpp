#pragma once
// The open selection overlay: the frozen screen it shows, the windows it can pick from, and where
// the pointer and the drag are. SEL holds one exactly while the overlay window exists; main thread
// only, and taken out of the cell before the overlay window is destroyed.

#include "capture/begin.hpp"
#include "desktop/geometry.hpp"
#include "native/cell.hpp"
#include "native/font.hpp"
#include "native/handles.hpp"
#include "native/surface.hpp"

#include "image/image.hpp"

#include <windows.h>

#include <optional>
#include <vector>

namespace capture {

struct Selection {
    // The virtual screen as grabbed when the overlay opened, and the same pixels in GDI's order.
    image::Image screenshot;
    native::Surface display;
    // Top-level windows from the topmost down; empty unless a window is being picked.
    std::vector<desktop::Target> targets;
    native::Window hwnd;
    // The screen rectangle that the screenshot and the overlay cover.
    RECT bounds{};
    // The pointer in overlay client pixels (screen position minus the bounds origin).
    POINT cursor{};
    native::Font font;
    bool dragging = false;
    POINT anchor{};
    Mode mode = Mode::area;
    // Held from the button press until the selection ends, so a drag past the overlay's edge
    // still reports its release here.
    std::optional<native::MouseCapture> mouse;
};

extern thread_local native::Cell<std::optional<Selection>> SEL;

// The overlay's size in pixels: the bounds' width and height.
SIZE overlay_size(const Selection& selection);

// Whether the overlay is open.
bool selecting();

// The first target, topmost first, whose rectangle holds the pointer (left and top inclusive,
// right and bottom exclusive); null when none does.
const desktop::Target* target(const Selection& selection);

// Lets the selection go in the order it was built up the other way round: the mouse, then the
// window, then its font. The caller has taken it out of SEL first, since destroying the window
// sends it messages.
void end(Selection& selection);

}  // namespace capture
