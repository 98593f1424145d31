#pragma once
// Save as: the editor's image with its marks drawn in, written to a file the user picks in PNG,
// JPEG, TIFF, BMP or GIF. The editor never writes anywhere else, and its own path stays what it
// was: the next Save as proposes the old name again.

#include "editor/save_dialog.hpp"

#include <windows.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

// Where the file goes: the chosen path, nothing when the user cancelled, or a message.
using ChoosePath = std::function<std::expected<std::optional<std::string>, std::string>(const SaveProposal&)>;

// Asks for a path with the system's save dialog and writes the image there. True when the file
// was written; false without an editor, when the user cancelled, or when writing failed (the
// user has then been told why, in a message box owned by the window).
bool save(HWND window);

// The same with the path chosen by choose, which is given the proposal the dialog would show.
bool save(HWND window, const ChoosePath& choose);

// What Save as proposes for an editor on path: the name's stem (only the last extension goes) and
// "-edited.png", in path's folder.
SaveProposal proposal_for(std::string_view path);

// The path written for a chosen one: a name without an extension gets ".png"; any other is kept,
// since its extension alone decides the format.
std::string with_extension(std::string chosen);

}  // namespace editor
