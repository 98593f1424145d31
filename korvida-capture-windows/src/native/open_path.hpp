#pragma once
// Handing files and folders to the shell.

#include <windows.h>

#include <expected>
#include <string>
#include <string_view>

namespace native {

// Opens a file or folder in the shell. The error text is "Windows Shell (" code ")", not localised.
std::expected<void, std::string> open_path(HWND owner, std::string_view path);

}  // namespace native
