#pragma once
// The system's colour dialog, behind a seam that tests replace.

#include "editor/document.hpp"

#include <windows.h>

#include <optional>

namespace editor {

// Shows the modal colour dialog owned by `owner`, starting at `initial` (its alpha is kept);
// nothing when the user cancelled.
std::optional<document::Colour> choose_colour(HWND owner, document::Colour initial);

// What the editor calls for "Other…": choose_colour, unless a test put another function here.
// Main thread only.
using ColourPicker = std::optional<document::Colour> (*)(HWND owner, document::Colour initial);
extern ColourPicker colour_picker;

}  // namespace editor
