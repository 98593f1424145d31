#pragma once
// The end of the program while a capture is still being written.

#include <windows.h>

namespace app {

// Returns at once when no capture is being written. Otherwise shows, owned by owner, a box saying
// that a capture is being saved and that Cancel loses it, and returns when the capture's file is
// complete (the box closes by itself) or when the user chose Cancel. Messages keep being handled
// meanwhile, events from the workers included. Main thread only.
void wait_for_captures(HWND owner);

}  // namespace app
