#pragma once
// An editor window's geometry as plain data: where the toolbar controls go and where the image
// is shown, for a client size and DPI.

#include "native/place.hpp"

#include <windows.h>

#include <array>
#include <cstdint>

namespace editor {

// The editor's control and command ids; the buttons' ids are also their command ids.
namespace control {
inline constexpr int save_as = 201;
inline constexpr int copy = 202;
inline constexpr int pin = 203;
inline constexpr int undo = 204;
inline constexpr int redo = 205;
// Commands that only the Image menu carries.
inline constexpr int recognize = 206;
inline constexpr int read_qr = 207;
inline constexpr int delete_mark = 208;
inline constexpr int rotate = 209;
inline constexpr int tool_box = 210;
inline constexpr int label_box = 211;
inline constexpr int hint = 212;
inline constexpr int colour_box = 213;
inline constexpr int size_box = 214;
// Commands that only the Image menu carries, after the design's.
inline constexpr int rotate_ccw = 215;
inline constexpr int flip_horizontal = 216;
inline constexpr int flip_vertical = 217;
// The image's scroll bars and the zoom level beside the hint line.
inline constexpr int scroll_across = 220;
inline constexpr int scroll_down = 221;
inline constexpr int zoom_level = 222;
}  // namespace control

// The toolbar of a normal editor window, in 96-DPI units, for a client area client_width pixels
// wide at dpi (below 96 counts as 96). The two drop-down boxes' heights include their open lists.
// The label box and the hint line share one place across the client width, never narrower than
// one unit, and leave the zoom level the line's right end.
std::array<native::Place, 11> toolbar(int client_width, UINT dpi);

// The rectangle, in client pixels, that shows an image of image_width x image_height in a client
// area of client_width x client_height: as large as fits below the toolbar within a 10-unit
// margin (a pinned window has neither), enlarged when smaller than the space, centred across the
// whole client width and in the height below the toolbar. Each displayed side is at least 1.
RECT fit(int client_width, int client_height, UINT dpi, std::uint32_t image_width, std::uint32_t image_height,
         bool pinned);

// Where a new editor window goes, in screen pixels, centred on the monitor: 900 x 680 units for a
// normal window, units becoming pixels at system_dpi (at least 96) without rounding and no side
// exceeding the monitor's; a pinned window is its image at pin_zoom, with nothing around it.
RECT window_rect(const RECT& monitor, UINT system_dpi, bool pinned, std::uint32_t image_width,
                 std::uint32_t image_height);

// The zoom a pin opens at: 100 %, or less when that is what fits the image on the monitor.
double pin_zoom(std::uint32_t image_width, std::uint32_t image_height, const RECT& monitor);

// The zoom after a turn of the wheel by `notches` (positive zooms in): 1.25 times per notch,
// within 10 % and 800 %.
double next_zoom(double zoom, int notches);

// A pinned window at a new zoom: the image at that zoom (each side at least 1 pixel), placed so
// that the image point under the pointer stays under it.
RECT zoomed(const RECT& window, POINT pointer, std::uint32_t image_width, std::uint32_t image_height, double zoom);

// A pin's opacity in per cent after Ctrl and the wheel turned `notches`: 10 points per notch,
// within 20 and 100.
int next_opacity(int opacity, int notches);

// A new window of placed's size, offset by step down and to the right from the last one opened,
// so that it does not cover that one exactly. A side that would pass the monitor's right or bottom
// edge starts again at the monitor's left or top edge.
RECT cascade(const RECT& placed, const RECT& last, const RECT& monitor, int step);

}  // namespace editor
