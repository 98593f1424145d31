#include "editor/close.hpp"

#include "editor/create.hpp"
#include "editor/save.hpp"
#include "editor/state.hpp"
#include "editor/texts.hpp"
#include "native/program_name.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include <string>
#include <string_view>

namespace editor {

namespace {

// The question names its image and comes with its window to the front: under Quit, with several
// editors open, a box over whichever window happened to be on top was taken for that one's, or
// stayed behind the others unseen.
int ask_to_save(HWND window, std::string_view name) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    std::string text(native::tr(texts::save_question));
    if (!name.empty()) text += "\n\n" + std::string(name);
    return MessageBoxW(window, native::w(text).c_str(), native::w(native::program_name).c_str(),
                       MB_YESNOCANCEL | MB_ICONQUESTION);
}

// Whether the window may go after the question.
bool answered(HWND window, std::string_view name) {
    switch (ask_to_save(window, name)) {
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
    // The name the title shows: after a Save as, the file the image was last saved to.
    if (!dirty || answered(window, name_in(native::text(window)))) DestroyWindow(window);
}

}  // namespace editor
