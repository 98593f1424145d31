#pragma once
// Process entry: single instance, the main window, and the one message loop of the process.

#include <windows.h>

namespace app {

// Runs the program until the main window is destroyed. Returns quietly on every failure.
void run();

// The main window (null until its WM_CREATE has begun). Main thread only.
HWND main_hwnd();

}  // namespace app
