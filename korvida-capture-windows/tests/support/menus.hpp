#pragma once
// Popup menus as the user sees them: read from the open popup, then answered from the keyboard.
// The menu runs its own loop on the thread that opened it, so answer_menu runs on a second thread.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct SeenMenu {
    std::vector<std::pair<UINT, std::string>> items;  // id and text, top down
    bool found = false;
};

// Waits up to 10 s for a popup menu of thread, reads its items, then posts keys to it in turn
// (VK_DOWN, VK_RETURN: the first item).
SeenMenu answer_menu(DWORD thread, const std::vector<WPARAM>& keys);

}  // namespace test_support
