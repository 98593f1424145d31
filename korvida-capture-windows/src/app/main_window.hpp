#pragma once
// The main window: its class and its procedure. The rest of the program reaches it through
// shell/main.hpp.
//
// Its procedure is the shape every window procedure of the program follows: first the messages
// that need no state (creation records it), then the state lookup, with DefWindowProcW when there
// is none, then a switch whose cases only unpack the message and call a named handler.

#include <windows.h>

namespace app {

inline constexpr char main_class[] = "KorvidaCaptureMain";

// Window procedure of the class "KorvidaCaptureMain".
LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the class and creates the main window, hidden, at rect (pixels); null when either
// fails. Its WM_CREATE has run when this returns.
HWND open_main_window(const RECT& rect);

}  // namespace app
