#pragma once
// BUSY keeps captures from overlapping: it is set while one is being grabbed from a window or
// saved, and capture requests that arrive meanwhile are dropped.

namespace app {

// Whether a capture is being grabbed or saved; main thread only.
bool busy();
void set_busy(bool value);

}  // namespace app
