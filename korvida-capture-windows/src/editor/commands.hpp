#pragma once
// The editor's commands (ids 201 to 209), sent by its buttons, its Image menu and its keys. None
// is ever disabled: a command with nothing to do does nothing, and does not count as an edit.

#include <windows.h>

namespace editor {

// Runs command id for the editor window; other ids, and windows without an editor, are ignored.
// Copy, Pin, Recognize and Read QR work on the image with its marks drawn in, at the image's own
// resolution.
void action(HWND window, int id);

}  // namespace editor
