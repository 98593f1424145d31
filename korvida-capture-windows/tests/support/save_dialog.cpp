#include "save_dialog.hpp"

#include "class_windows.hpp"
#include "keyboard.hpp"
#include "window_driver.hpp"

#include <set>
#include <thread>

namespace test_support {

namespace {

// The name box and the type list of the system's (and Wine's) save dialog.
constexpr int name_box = 1152;
constexpr int type_box = 1136;

std::vector<HWND> dialogs_of(DWORD thread) {
    std::vector<HWND> found = thread_windows(thread, L"#32770");
    std::erase_if(found, [](HWND window) { return !IsWindowVisible(window); });
    return found;
}

std::wstring text_of(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

std::vector<std::wstring> entries_of(HWND combo) {
    std::vector<std::wstring> entries;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring entry(
            static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry.data()));
        entry.resize(entry.size() - 1);
        entries.push_back(entry);
    }
    return entries;
}

HWND keyboard_focus(DWORD thread) {
    // GetFocus would see only the calling thread's input queue, so the other thread is asked about
    // by id; the call fails unless cbSize is set.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

bool closes(HWND window) {
    // At most 100 waits of 50 ms, about 5 seconds.
    for (int i = 0; i < 100 && IsWindow(window); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !IsWindow(window);
}

}  // namespace

std::optional<SeenSaveDialog> wait_for_save_dialog(DWORD thread, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        for (const HWND window : dialogs_of(thread)) {
            const HWND name = GetDlgItem(window, name_box);
            if (!name || keyboard_focus(thread) != name) continue;
            return SeenSaveDialog{window, GetWindow(window, GW_OWNER), text_of(name),
                                  entries_of(GetDlgItem(window, type_box))};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

bool enter_name(const SeenSaveDialog& dialog, std::wstring_view text) {
    press_keys({VK_END});
    // Selects from the end back to the start, so that the typed text replaces the old name.
    press_keys({VK_SHIFT, VK_HOME});
    type_text(text);
    press_keys({VK_RETURN});
    if (closes(dialog.window)) return true;
    PostMessageW(dialog.window, WM_COMMAND, IDCANCEL, 0);
    return false;
}

bool cancel(const SeenSaveDialog& dialog) {
    press_keys({VK_ESCAPE});
    if (closes(dialog.window)) return true;
    PostMessageW(dialog.window, WM_COMMAND, IDCANCEL, 0);
    return false;
}

int cancel_boxes_for(DWORD thread, std::chrono::milliseconds duration) {
    std::set<HWND> cancelled;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        for (const HWND window : dialogs_of(thread)) {
            // insert reports whether the handle is new, so a window still open at the next poll is
            // neither cancelled nor counted twice.
            if (cancelled.insert(window).second) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return static_cast<int>(cancelled.size());
}

}  // namespace test_support
