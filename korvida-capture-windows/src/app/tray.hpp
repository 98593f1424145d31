#pragma once
// The notification-area icon: a left click brings the main window back, a right click (and a left
// click while a scrolling capture runs) offers a small menu.

#include "native/text.hpp"

#include <windows.h>

#include <vector>

namespace app {

// Tray menu command ids.
namespace tray_command {
inline constexpr UINT open = 100;
inline constexpr UINT save_scrolling = 101;
inline constexpr UINT cancel_scrolling = 102;
inline constexpr UINT quit = 103;
}  // namespace tray_command

struct MenuItem {
    UINT id;
    native::Text text;
};

// The menu's items, top to bottom: without a scrolling capture the four captures, "Open folder"
// and "Open"; with one "Save" and "Cancel" (nothing else can start then); "Quit" always last. The
// captures and "Open folder" carry the ids of the main window's buttons and do what they do.
std::vector<MenuItem> tray_menu(bool scrolling);

// Adds the icon for the main window; false when the shell refused it.
bool add_tray_icon(HWND main);
void remove_tray_icon(HWND main);

// WM_TRAY with the mouse message the shell reports.
void on_tray(HWND main, UINT mouse_message);

}  // namespace app
