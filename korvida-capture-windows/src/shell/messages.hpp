#pragma once
// The program's own window messages to the main window. They keep the WM_ spelling of the
// system's messages they sit beside.

#include <windows.h>

namespace app {

// The tray icon's callback; the low 32 bits of lParam carry the mouse message.
inline constexpr UINT WM_TRAY = WM_APP + 1;

// Posted by a worker after it queued its event; both parameters 0.
inline constexpr UINT WM_QUEUE = WM_APP + 2;

}  // namespace app
