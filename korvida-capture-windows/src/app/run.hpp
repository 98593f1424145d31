#pragma once
// Process entry: single instance, the main window, and the one message loop of the process.

#include <windows.h>

namespace app {

// Runs the program, with the services installed before (replace_services), until the main window
// is destroyed. Every early exit is quiet: a second copy restores the first and returns, a failed
// registration or creation simply returns.
void run();

// The first window's rectangle: 530 x 500 units at the system DPI, limited to the monitor's size
// and centred on it (the halving truncated toward zero).
RECT initial_rect(const RECT& monitor, UINT system_dpi);

// One turn of the message loop for a message already taken from the queue: editor shortcuts
// first, then dialog-style keyboard handling for the main window, then translate and dispatch.
void dispatch(MSG& message, HWND main);

}  // namespace app
