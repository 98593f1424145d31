/*
 * Keeps the toolbar in step with the window and the chosen tool. choose_tool stores the tool in
 * the editor first, then brings the tool box, the hint line or label box, the focus and the tool's
 * colour after it. For a window without an editor it stops before touching a control.
 */
#include "editor/toolbar.hpp"

#include "editor/layout.hpp"
#include "editor/restyle.hpp"
#include "editor/state.hpp"
#include "editor/texts.hpp"
#include "editor/tool_keys.hpp"
#include "native/dpi.hpp"
#include "native/window.hpp"

namespace editor {

void layout(HWND window) {
    const RECT client = native::client(window);
    for (const native::Place& p : toolbar(client.right, native::dpi(window))) {
        native::position(window, p.id, p.x, p.y, p.width, p.height);
    }
}

namespace {

std::string_view hint_of(document::Tool tool) {
    switch (tool) {
    case document::Tool::select:
        return native::tr(texts::hint_select);
    case document::Tool::crop:
        return native::tr(texts::hint_crop);
    default:
        return native::tr(texts::hint_drag);
    }
}

}  // namespace

std::string hint_text(document::Tool tool) {
    std::string text(hint_of(tool));
    // In English the arrow's hint ends in two spaces and "Key: A"; a tool without a key keeps the
    // bare hint.
    if (const auto key = key_of(tool)) text += std::string("  ") + std::string(native::tr(texts::key)) + ": " + *key;
    return text;
}

std::string tool_entry(document::Tool tool) {
    std::string entry(native::tr(texts::tools[static_cast<std::size_t>(tool)]));
    if (const auto key = key_of(tool)) entry += std::string(" (") + *key + ")";
    return entry;
}

// A label being edited stays as it was when another tool is picked.
void choose_tool(HWND window, document::Tool tool) {
    // The callback changes only the editor; the controls are messaged after it returns, because
    // the map's callback must not send messages.
    const bool found = with(window, [&](Editor& editor) {
        editor.tool = tool;
        editor.editing.reset();
    });
    if (!found) return;
    // CB_SETCURSEL raises no CBN_SELCHANGE, so this does not come back through on_tool_chosen.
    SendMessageW(GetDlgItem(window, control::tool_box), CB_SETCURSEL, static_cast<WPARAM>(tool), 0);
    hint(window, tool);
    show_tool_colour(window, tool);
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
