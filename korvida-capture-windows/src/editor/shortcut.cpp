#include "editor/shortcut.hpp"

#include "editor/commands.hpp"
#include "editor/gesture.hpp"
#include "editor/layout.hpp"
#include "editor/restyle.hpp"
#include "editor/scrolling.hpp"
#include "editor/state.hpp"
#include "editor/tool_keys.hpp"
#include "editor/toolbar.hpp"

namespace editor {

namespace {

struct Target {
    bool pinned = false;
    bool dragging = false;
};

bool dropped_list(HWND control) {
    wchar_t name[16]{};
    GetClassNameW(control, name, 16);
    return lstrcmpiW(name, L"ComboBox") == 0 && SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// Esc cancels the innermost thing: an open drop-down list closes itself (the key is left to it),
// a gesture in progress is dropped like a lost mouse, the label box gives the focus back to the
// image and keeps its text; only then does the window close.
bool escape(HWND window, HWND focus, bool dragging) {
    if (dropped_list(focus)) return false;
    if (dragging) {
        capture_lost(window);
    } else if (focus == GetDlgItem(window, control::label_box)) {
        SetFocus(window);
    } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return true;
}

bool with_ctrl(HWND window, WPARAM key) {
    switch (key) {
    case 'C':
        action(window, control::copy);
        return true;
    case 'S':
        action(window, control::save_as);
        return true;
    case 'Y':
        action(window, control::redo);
        return true;
    case 'Z':
        action(window, control::undo);
        return true;
    case '0':
    case VK_NUMPAD0:
        fit_to_window(window);
        return true;
    case '1':
    case VK_NUMPAD1:
        actual_size(window);
        return true;
    case VK_OEM_PLUS:
    case VK_ADD:
        zoom_step(window, 1);
        return true;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
        zoom_step(window, -1);
        return true;
    default:
        return false;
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
    case VK_DELETE:
        action(window, control::delete_mark);
        return true;
    default: {
        const auto tool = tool_for_key(static_cast<unsigned>(message.wParam));
        if (tool) choose_tool(window, *tool);
        return tool.has_value();
    }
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
    if (message.wParam == VK_ESCAPE) return escape(window, message.hwnd, target->dragging);
    if (target->pinned) return false;
    // Enter gives an edited label its new text; otherwise the label box keeps its keys.
    if (message.hwnd == GetDlgItem(window, control::label_box))
        return message.wParam == VK_RETURN && finish_label_edit(window);
    if (GetKeyState(VK_CONTROL) < 0) return with_ctrl(window, message.wParam);
    return without_ctrl(window, message);
}

}  // namespace editor
