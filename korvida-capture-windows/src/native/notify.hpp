#pragma once
// The program's one dialog for telling the user something.

#include <windows.h>

#include <string_view>

namespace native {

// Shows text in a modal information message box captioned with the program's name, owned by owner (which
// may be hidden), and returns when the user dismisses it.
void notify(HWND owner, std::string_view text);

}  // namespace native
