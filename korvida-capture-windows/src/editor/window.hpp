#pragma once
// The window procedure of every editor window, normal and pinned.

#include <windows.h>

namespace editor {

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace editor
