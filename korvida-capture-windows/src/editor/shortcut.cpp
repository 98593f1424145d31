#include "editor/shortcut.hpp"

#include "editor/commands.hpp"
#include "editor/gesture.hpp"
#include "editor/layout.hpp"
#include "editor/state.hpp"

namespace editor {

namespace {

struct Target {
    bool pinned = false;
    bool dragging = false;
};

// A gesture in progress is cancelled like a lost mouse; only without one does Esc close.
void escape(HWND window, bool dragging) {
    if (dragging) {
        capture_lost(window);
        return;
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
}

bool with_ctrl(HWND window, WPARAM key) {
    switch (key) {
    case 'C': action(window, control::copy); return true;
    case 'S': action(window, control::save_as); return true;
    case 'Y': action(window, control::redo); return true;
    case 'Z': action(window, control::undo); return true;
    default: return false;
    }
}

// Tab moves the focus through the window's controls the way a dialog does; without this the
// controls of a plain window ignore it.
bool without_ctrl(HWND window, const MSG& message) {
    switch (message.wParam) {
    case VK_TAB: {
        MSG copy = message;
        return IsDialogMessageW(window, &copy) != 0;
    }
    case VK_DELETE: action(window, control::delete_mark); return true;
    default: return false;
    }
}

}  // namespace

// Esc works everywhere, even in the label box and in pinned windows. The other keys leave the
// label box alone, where Ctrl+C, Ctrl+Z and Delete edit the label; Shift and Alt are not looked at.
bool shortcut(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    const HWND window = GetAncestor(message.hwnd, GA_ROOT);
    const auto target = with(window, [](const Editor& editor) { return Target{editor.pinned, !editor.drag.empty()}; });
    if (!target) return false;
    if (message.wParam == VK_ESCAPE) {
        escape(window, target->dragging);
        return true;
    }
    if (target->pinned || message.hwnd == GetDlgItem(window, control::label_box)) return false;
    if (GetKeyState(VK_CONTROL) < 0) return with_ctrl(window, message.wParam);
    return without_ctrl(window, message);
}

}  // namespace editor
