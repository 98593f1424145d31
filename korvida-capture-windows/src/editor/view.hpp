#pragma once
// Where an editor window shows its image, and conversion between client pixels and image pixels.

#include "editor/state.hpp"
#include "editor/zoom.hpp"

#include "editor/document.hpp"

#include <windows.h>

#include <cstdint>

namespace editor {

// The window's client area as the zoom sees it.
Space space(HWND window, bool pinned);

// Where the editor's current image goes in the window, for its zoom, client size and DPI.
Frame frame(HWND window, const Editor& editor);

// The rectangle showing the whole image in client pixels (it may reach past the window when
// scrolled).
RECT shown(HWND window, const Editor& editor);

// Whether a client point lies on the part of the image that is shown (right and bottom edges
// excluded).
bool inside(const Frame& frame, POINT client);

// The image point under a client point, for an image of width x height shown in shown; points
// off the image are pulled to its edge.
document::Point to_image(POINT client, const RECT& shown, std::uint32_t width, std::uint32_t height);

// The client pixel showing an image point; saturated to int, not-a-number gives 0 before the
// shown rectangle's offset is added.
POINT to_client(document::Point point, const RECT& shown, std::uint32_t width, std::uint32_t height);

}  // namespace editor
