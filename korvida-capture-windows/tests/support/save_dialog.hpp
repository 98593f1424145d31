#pragma once
// The system's save dialog as a person meets it: found from a second thread while the tested
// thread sits in the dialog's modal loop, read, and answered with the keyboard.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct SeenSaveDialog {
    HWND window = nullptr;
    HWND owner = nullptr;
    std::wstring name;                // what the name box holds
    std::vector<std::wstring> types;  // the file type list, top to bottom
};

// Waits until the thread shows a save dialog with the keyboard in its name box.
std::optional<SeenSaveDialog> wait_for_save_dialog(DWORD thread,
                                                   std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Replaces the name with text, typed, and presses Enter; true when the dialog closed. A dialog
// that stays open (it objected to the name) is cancelled, so that the test goes on.
bool enter_name(const SeenSaveDialog& dialog, std::wstring_view text);

// Presses Esc; true when the dialog closed.
bool cancel(const SeenSaveDialog& dialog);

// Cancels every message box and dialog that the thread shows within the time, and counts them:
// what a test expects never to appear is answered instead of leaving the thread waiting.
int cancel_boxes_for(DWORD thread, std::chrono::milliseconds duration);

}  // namespace test_support
