#pragma once
// Closing one editor window: the title bar's button, Alt+F4, Esc and quitting the program all
// arrive here, so an edited image is never dropped without asking.

#include <windows.h>

namespace editor {

// An unchanged (or saved) window is destroyed. A changed one is restored and brought to the front,
// then asks "Save the edited image?" with its file name below, in a box it owns: Yes
// saves first and stays open when that was cancelled or failed; Cancel stays open; No, or any other
// answer, closes and the edits are lost.
void close(HWND window);

}  // namespace editor
