#pragma once
// The program's own window messages to the main window. They keep the WM_ spelling of the
// system's messages they sit beside; WM_APP + 1 is the tray icon's.

#include <windows.h>

namespace app {

// Posted by a worker after it queued its event; both parameters 0.
inline constexpr UINT WM_QUEUE = WM_APP + 2;

}  // namespace app
