#pragma once
// Where an editor window shows its image, and conversion between client pixels and image pixels.

#include "editor/document.hpp"
#include "editor/state.hpp"

#include <windows.h>

#include <cstdint>

namespace editor {

// The rectangle showing the editor's current image in the window's client area (editor::fit for
// the window's size and DPI).
RECT shown(HWND window, const Editor& editor);

// Whether a client point lies on the shown image (right and bottom edges excluded).
bool inside(const RECT& shown, POINT client);

// The image point under a client point, for an image of width x height shown in shown; points
// off the image are pulled to its edge.
document::Point to_image(POINT client, const RECT& shown, std::uint32_t width, std::uint32_t height);

// The client pixel showing an image point; saturated to int, not-a-number gives 0 before the
// shown rectangle's offset is added.
POINT to_client(document::Point point, const RECT& shown, std::uint32_t width, std::uint32_t height);

}  // namespace editor
