#pragma once
// The main window's procedure and the handle it records when it is created.

#include <windows.h>

namespace app {

// Window procedure of the class "KorvidaCaptureMain".
LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The main window, recorded first thing in its WM_CREATE; null before. Main thread only.
HWND main_hwnd();

}  // namespace app
