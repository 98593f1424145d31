#pragma once
// The main window's control ids; they are also its command ids. They live with the shell's lower
// layer because the status line is written from below the main window too.

namespace app::control {

inline constexpr int title = 35;
inline constexpr int capture_area = 10;
inline constexpr int capture_window = 11;
inline constexpr int capture_screen = 12;
inline constexpr int capture_scrolling = 13;
inline constexpr int recent_label = 36;
inline constexpr int recent_list = 24;
inline constexpr int edit = 33;
inline constexpr int open_folder = 31;
inline constexpr int change_folder = 32;
inline constexpr int status = 34;

}  // namespace app::control
