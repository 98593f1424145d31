#pragma once
// The editor's keys, taken in the message loop before a control sees them, so that they work
// whichever control of an editor window has the focus, with no accelerator table and no
// subclassed controls.

#include <windows.h>

namespace editor {

// Offered every message before anything else; true when it was an editor window's key stroke and
// has been handled, so the loop neither translates nor dispatches it. Esc closes an open
// drop-down list, else cancels a gesture in progress, else leaves the label box, else closes the
// window; Ctrl+C, Ctrl+S, Ctrl+Y, Ctrl+Z, the zoom keys, Tab, Delete and the tool keys work in
// normal windows, outside the label box.
bool shortcut(const MSG& message);

}  // namespace editor
