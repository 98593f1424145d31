#pragma once
// Starting a capture from the shell's buttons and hot keys, and the timers that drive it.

#include "image.hpp"

#include <windows.h>

#include <cstdint>

namespace capture {

// Capture modes, in the order of the shell's buttons and hot keys.
enum class Mode : std::uint8_t { area = 0, window = 1, screen = 2, scrolling = 3 };

// The main window's timers for a capture: the delayed grab, and the scrolling capture's sampling.
inline constexpr unsigned grab_timer = 21;
inline constexpr unsigned sample_timer = 22;

// The main window's hot keys that save (Ctrl+Alt+Enter) or cancel (Ctrl+Alt+Esc) a scrolling
// capture; registered only while one runs.
inline constexpr int save_hotkey = 105;
inline constexpr int cancel_hotkey = 106;

// Hides the main window and grabs the screen 180 ms later (timer grab_timer), once the window is
// off the screen. Ignored while a scrolling capture runs, the selection overlay is open or another
// capture is pending.
void begin(Mode mode);

// The delayed grab. A full-screen capture takes the monitor under the pointer and is handed over
// at once; the other modes open the selection overlay on the frozen virtual screen.
void next();

// Whether a scrolling capture runs; the tray menu offers to save or cancel it then.
bool scrolling();

// Starts a scrolling capture of rect (screen pixels) whose first frame is first. Until the
// scrolling capture is built, the area is dropped and the main window comes back.
void start_scroll(const RECT& rect, image::Image first);

// The scrolling capture's periodic sample and its end (save or cancel); nothing while none runs.
void sample();
void finish(bool save);

}  // namespace capture
