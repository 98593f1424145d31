#pragma once
// What a person sees of the program's message boxes: found from a second thread while the tested
// thread sits in the box's modal loop, read, and answered.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct SeenBox {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool information_icon = false;
    bool question_icon = false;
    std::vector<int> buttons;  // the ids of its buttons, in the box's order
};

// The visible message boxes of a thread, in the order EnumThreadWindows gives them.
std::vector<SeenBox> open_boxes(DWORD thread);

// Waits until the thread shows a message box whose text is text (any box when text is empty).
std::optional<SeenBox> wait_for_box(DWORD thread, const std::wstring& text = L"",
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Presses OK.
void dismiss(const SeenBox& box);

// Presses the button with the id (IDYES, IDNO, IDCANCEL, ...).
void answer(const SeenBox& box, int button);

// Waits for the thread's next message box and dismisses it; nothing when none appeared in time.
std::optional<SeenBox> dismiss_next_box(DWORD thread, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace test_support
