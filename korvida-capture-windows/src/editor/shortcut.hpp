#pragma once
// The editor's keyboard hook in the message loop.

#include <windows.h>

namespace editor {

// Offered every message before anything else; true when it was an editor window's key stroke and
// has been handled, so the loop neither translates nor dispatches it. No editor window exists
// yet, so nothing is consumed.
bool shortcut(const MSG& message);

}  // namespace editor
