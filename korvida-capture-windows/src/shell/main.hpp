#pragma once
// The main window as the rest of the program reaches it: its handle, bringing it back and its
// status line. Main thread only.

#include <windows.h>

#include <string>
#include <string_view>

namespace app {

// The main window, recorded first thing in its WM_CREATE; null before, and again once it is
// destroyed.
HWND main_hwnd();
void set_main_hwnd(HWND window);

// The owner for a message about window: window while it exists, else the main window, since a
// box over a closed window never shows (an editor may close while its worker or dialog runs).
HWND owner_for(HWND window);

// Restores the main window and brings it to the foreground (also from the tray); the tray icon's
// tip goes back to the program's name.
void show();

// Hides the main window for a capture, noting whether it was on screen: a capture started while
// it lived in the tray leaves it there.
void hide_for_capture();

// The capture has ended, whichever way: the main window comes back unless the capture started
// while it was in the tray.
void capture_over();

// Replaces the text of the main window's status line. While the window is hidden the text also
// goes to the tray icon's tip, below the program's name, where the user can see it.
void status(std::string_view text);

// The tip last given to the tray icon (its name, or the name and a status), as Shell_NotifyIconW
// got it.
std::wstring tray_tip();

}  // namespace app
