#pragma once
// Windows found by their class: the program's own windows, message boxes and dialogs ("#32770")
// and popup menus ("#32768"), as tests and second programs look for them.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// The window's class name, as GetClassNameW gives it (the first 63 characters).
std::wstring class_of(HWND window);

// The top-level windows of the class, of every process, topmost first; hidden ones included.
std::vector<HWND> top_level_windows(std::wstring_view class_name);

// The top-level windows of the class that belong to thread, hidden ones included.
std::vector<HWND> thread_windows(DWORD thread, std::wstring_view class_name);

}  // namespace test_support
