#include "editor/toolbar.hpp"

#include "editor/layout.hpp"
#include "editor/texts.hpp"
#include "native/dpi.hpp"
#include "native/window.hpp"

namespace editor {

void layout(HWND window) {
    const RECT client = native::client(window);
    for (const native::Place& p : toolbar(client.right, native::dpi(window))) {
        native::position(window, p.id, p.x, p.y, p.width, p.height);
    }
}

std::string_view hint_text(document::Tool tool) {
    switch (tool) {
    case document::Tool::select:
        return native::tr(texts::hint_select);
    case document::Tool::crop:
        return native::tr(texts::hint_crop);
    default:
        return native::tr(texts::hint_drag);
    }
}

void hint(HWND window, document::Tool tool) {
    const bool labelled = tool == document::Tool::text || tool == document::Tool::callout;
    const HWND label_box = GetDlgItem(window, control::label_box);
    const HWND hint_line = GetDlgItem(window, control::hint);
    ShowWindow(label_box, labelled ? SW_SHOW : SW_HIDE);
    ShowWindow(hint_line, labelled ? SW_HIDE : SW_SHOW);
    native::set_text(hint_line, hint_text(tool));
    SetFocus(labelled ? label_box : window);
}

}  // namespace editor
