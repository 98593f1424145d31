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
// The image's scroll bars and the zoom level beside the hint line.
inline constexpr int scroll_across = 220;
inline constexpr int scroll_down = 221;
inline constexpr int zoom_level = 222;
}  // namespace control

// The toolbar of a normal editor window, in 96-DPI units, for a client area client_width pixels
// wide at dpi (below 96 counts as 96). The two drop-down boxes' heights include their open lists.
// The label box and the hint line share one place across the client width, never narrower than
// one unit, and leave the zoom level the line's right end.
std::array<native::Place, 10> toolbar(int client_width, UINT dpi);

// The rectangle, in client pixels, that shows an image of image_width x image_height in a client
// area of client_width x client_height: as large as fits below the toolbar within a 10-unit
// margin (a pinned window has neither), enlarged when smaller than the space, centred across the
// whole client width and in the height below the toolbar. Each displayed side is at least 1.
RECT fit(int client_width, int client_height, UINT dpi, std::uint32_t image_width, std::uint32_t image_height,
         bool pinned);

// Where a new editor window goes, in screen pixels: 900 x 680 units for a normal window; a pinned
// one hugs its image (width + 20 within 190..550, height + 55 within 160..500). Units become
// pixels at system_dpi (at least 96) without rounding, no side exceeds the monitor's, and the
// window is centred on the monitor.
RECT window_rect(const RECT& monitor, UINT system_dpi, bool pinned, std::uint32_t image_width,
                 std::uint32_t image_height);

}  // namespace editor
