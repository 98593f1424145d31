#pragma once
// Starting a capture from the shell's buttons and hot keys, and the timers that drive it.

#include "capture/scroll.hpp"

#include <windows.h>

#include <cstdint>

namespace capture {

// Capture modes, in the order of the shell's buttons and hot keys.
enum class Mode : std::uint8_t { area = 0, window = 1, screen = 2, scrolling = 3 };

// The main window's timer for the delayed grab (the scrolling capture's timer and hot keys are in
// capture/scroll.hpp).
inline constexpr unsigned grab_timer = 21;

// Hides the main window and grabs the screen 180 ms later (timer grab_timer), once the window is
// off the screen. Ignored while a scrolling capture runs, the selection overlay is open or another
// capture is pending.
void begin(Mode mode);

// The delayed grab. A full-screen capture takes the monitor under the pointer and is handed over
// at once; the other modes open the selection overlay on the frozen virtual screen.
void next();

}  // namespace capture
