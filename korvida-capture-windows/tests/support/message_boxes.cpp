#include "message_boxes.hpp"

#include "class_windows.hpp"
#include "window_driver.hpp"

#include <optional>
#include <thread>

namespace test_support {

namespace {

BOOL CALLBACK read_child(HWND child, LPARAM seen_pointer) {
    auto* seen = reinterpret_cast<SeenBox*>(seen_pointer);
    if (class_of(child) == L"Button") {
        if (IsWindowVisible(child)) seen->buttons.push_back(GetDlgCtrlID(child));
        return TRUE;
    }
    if (class_of(child) != L"Static") return TRUE;
    // The icon is a static control as well, so the style is checked before text is read. LoadIconW
    // with a null instance returns a shared system icon, so comparing handles is enough.
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        seen->information_icon = seen->information_icon || icon == LoadIconW(nullptr, IDI_INFORMATION);
        seen->question_icon = seen->question_icon || icon == LoadIconW(nullptr, IDI_QUESTION);
        return TRUE;
    }
    const int length = GetWindowTextLengthW(child);
    // GetWindowTextW also writes a terminator: a text of 3 characters needs 4 here and is cut back
    // to 3 below.
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    GetWindowTextW(child, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    // An empty static control must not wipe out text already found.
    if (!text.empty()) seen->text = text;
    return TRUE;
}

SeenBox read_box(HWND window) {
    SeenBox box;
    box.window = window;
    wchar_t caption[128] = {};
    GetWindowTextW(window, caption, 128);
    box.caption = caption;
    box.owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, read_child, reinterpret_cast<LPARAM>(&box));
    return box;
}

}  // namespace

std::vector<SeenBox> open_boxes(DWORD thread) {
    std::vector<SeenBox> boxes;
    for (const HWND window : thread_windows(thread, L"#32770")) {
        if (IsWindowVisible(window)) boxes.push_back(read_box(window));
    }
    return boxes;
}

std::optional<SeenBox> wait_for_box(DWORD thread, const std::wstring& text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        for (const SeenBox& box : open_boxes(thread)) {
            if (text.empty() || box.text == text) return box;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

void dismiss(const SeenBox& box) { answer(box, IDOK); }

void answer(const SeenBox& box, int button) { PostMessageW(box.window, WM_COMMAND, static_cast<WPARAM>(button), 0); }

std::optional<SeenBox> dismiss_next_box(DWORD thread, std::chrono::milliseconds timeout) {
    std::optional<SeenBox> box = wait_for_box(thread, L"", timeout);
    if (box) dismiss(*box);
    return box;
}

}  // namespace test_support
