#pragma once
// The program's name, which captions its windows, message boxes and tray icon. The capture
// folder is named after it too, but keeps its own copy: a folder must not move with a caption.

#include <string_view>

namespace native {

inline constexpr std::string_view program_name = "Korvida Capture";

}  // namespace native
