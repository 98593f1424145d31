#pragma once
// Opening captures in editor windows and closing them all when the program ends.

#include "image.hpp"

#include <optional>
#include <string>

namespace editor {

// Opens an editor window on the capture at path; with an image the editor takes it over instead
// of reading the file again. The editor window is not built yet, so nothing opens for now.
void open(const std::string& path, std::optional<image::Image> image);

// Asks every editor window to close, letting each ask about unsaved changes first; true when all
// closed. With no editor window there is nothing to refuse.
bool close_all();

}  // namespace editor
