#pragma once
// The main window as the rest of the program reaches it: its handle, bringing it back and its
// status line. Main thread only.

#include <windows.h>

#include <string_view>

namespace app {

// The main window, recorded first thing in its WM_CREATE; null before, and again once it is
// destroyed.
HWND main_hwnd();
void set_main_hwnd(HWND window);

// The owner for a message about window: window while it exists, else the main window, since a
// box over a closed window never shows (an editor may close while its worker or dialog runs).
HWND owner_for(HWND window);

// Restores the main window and brings it to the foreground (also from the tray).
void show();

// Replaces the text of the main window's status line.
void status(std::string_view text);

}  // namespace app
