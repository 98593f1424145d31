#pragma once
// The left button on an editor window: a press on the image starts a gesture, moves extend it,
// the release turns it into a selection, a moved mark, a new mark or a crop. Pinned windows and
// presses off the image start nothing.

#include <windows.h>

namespace editor {

void press(HWND window, POINT client);
void drag(HWND window, POINT client);
void release(HWND window, POINT client);

// The mouse went elsewhere (another window took it, or the gesture was cancelled): the gesture is
// dropped without making anything.
void capture_lost(HWND window);

}  // namespace editor
