#include "menus.hpp"

#include "class_windows.hpp"
#include "native/text.hpp"

#include <chrono>
#include <thread>

namespace test_support {

namespace {

HWND visible_popup(DWORD thread) {
    for (const HWND popup : thread_windows(thread, L"#32768")) {
        if (IsWindowVisible(popup)) return popup;
    }
    return nullptr;
}

}  // namespace

SeenMenu answer_menu(DWORD thread, const std::vector<WPARAM>& keys) {
    SeenMenu seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    HWND popup = visible_popup(thread);
    while (!popup && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        popup = visible_popup(thread);
    }
    if (!popup) return seen;
    seen.found = true;
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        seen.items.emplace_back(GetMenuItemID(menu, i), native::utf8(text));
    }
    for (const WPARAM key : keys) PostMessageW(popup, WM_KEYDOWN, key, 0);
    return seen;
}

}  // namespace test_support
