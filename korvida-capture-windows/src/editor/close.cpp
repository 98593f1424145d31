#include "editor/close.hpp"

#include "editor/save.hpp"
#include "editor/state.hpp"
#include "editor/texts.hpp"
#include "native/text.hpp"

namespace editor {

namespace {

int ask_to_save(HWND window) {
    return MessageBoxW(window, native::w(native::tr(texts::save_question)).c_str(), L"Korvida Capture",
                       MB_YESNOCANCEL | MB_ICONQUESTION);
}

// Whether the window may go after the question.
bool answered(HWND window) {
    switch (ask_to_save(window)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return save(window);
    default:
        return true;
    }
}

}  // namespace

void close(HWND window) {
    const bool dirty = with(window, [](const Editor& editor) { return editor.dirty; }).value_or(false);
    if (!dirty || answered(window)) DestroyWindow(window);
}

}  // namespace editor
