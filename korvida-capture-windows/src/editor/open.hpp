#pragma once
// Opening captures in editor windows and closing them all when the program ends.

#include "image/image.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace editor {

// Opens an editor window on the image file at path; with an image (a capture just saved there)
// the editor takes it over instead of reading the file again. A file is read on a worker and the
// window opens when its event arrives; one larger than 384 MiB of pixels is refused from its
// header. A file that cannot be read, a window that cannot be made or memory that runs out is
// reported in a message box owned by the main window.
void open(const std::string& path, std::optional<image::Image> image);

// Opens an editor window on a capture that could not be written, under the name it would have had:
// its title says it is not saved and closing it asks to save it; message shows over it.
void open_unsaved(const std::string& name, image::Image image, std::string_view message);

// Asks every editor window to close, one after another; true when none is left (also when there
// was none), false as soon as one stays open, leaving the rest unasked.
bool close_all();

}  // namespace editor
