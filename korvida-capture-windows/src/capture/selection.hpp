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

// One overlay window per monitor, showing that monitor's part of the frozen screen. Under a
// window manager one window over several monitors is fitted to a single monitor (openbox moves it
// onto the primary and keeps it there), and the picture no longer lies where the screen was.
struct Pane {
    // The label's font, for this monitor's DPI; it outlives the window that draws with it.
    native::Font font;
    native::Window window;
    // The monitor, in screen pixels.
    RECT rect{};
};

// Every member starts from a value of its own, so that opening the overlay names only what it sets.
struct Selection {
    // The virtual screen as grabbed when the overlay opened, and the same pixels in GDI's order.
    image::Image screenshot;
    native::Surface display;
    // Top-level windows from the topmost down; empty unless a window is being picked.
    std::vector<desktop::Target> targets;
    // The overlay's windows, one per monitor; they share the one selection below.
    std::vector<Pane> panes;
    // The screen rectangle that the screenshot and the overlay cover.
    RECT bounds{};
    // The pointer in overlay pixels (screen position minus the bounds origin), whichever pane
    // reported it.
    POINT cursor{};
    bool dragging = false;
    POINT anchor{};
    Mode mode = Mode::area;
    // Held from the button press until the selection ends, so a drag past the overlay's edge
    // still reports its release here.
    std::optional<native::MouseCapture> mouse{};
};

extern thread_local native::Cell<std::optional<Selection>> SEL;

// The overlay's size in pixels: the bounds' width and height.
SIZE overlay_size(const Selection& selection);

// Whether the overlay is open.
bool selecting();

// The first target, topmost first, whose rectangle holds the pointer (left and top inclusive,
// right and bottom exclusive); null when none does.
const desktop::Target* target(const Selection& selection);

// The pane that is the window, or null.
const Pane* pane_of(const Selection& selection, HWND window);

// Where a pane's client origin lies in overlay pixels: add it to a pane's client point to get the
// overlay point, subtract it to go back.
POINT origin_of(const Selection& selection, const Pane& pane);

// The pane the label is drawn in: the one holding the pointer, else the nearest.
const Pane* label_pane(const Selection& selection);

// Lets the selection go in the order it was built up the other way round: the mouse, then the
// windows, each before its font. The caller has taken it out of SEL first, since destroying a
// window sends it messages.
void end(Selection& selection);

}  // namespace capture
