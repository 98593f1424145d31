/*
 * Ties four global key combinations to capture modes and to the main window's buttons. One table
 * drives registration, button creation, dispatch and removal, so ids and modes stay in step.
 * Characters whose registration fails are gathered by the window's creation code and come back
 * here to be worded as a status note.
 */
#include "app/hotkeys.hpp"

#include "app/texts.hpp"
#include "native/window.hpp"
#include "shell/busy.hpp"

namespace app {

// Ids 1 to 4 must differ from save_hotkey and cancel_hotkey, which are registered on the same
// window. Virtual-key codes of digits and capital letters equal their ASCII characters, so one
// value both registers and prints.
std::array<CaptureKey, 4> capture_keys() {
    return {{
        {1, '4', control::capture_area, capture::Mode::area, texts::capture_area},
        {2, 'W', control::capture_window, capture::Mode::window, texts::capture_window},
        {3, '3', control::capture_screen, capture::Mode::screen, texts::full_screen},
        {4, '5', control::capture_scrolling, capture::Mode::scrolling, texts::scrolling_capture},
    }};
}

std::string button_text(std::string_view label, UINT key, bool registered) {
    std::string text(label);
    if (registered) text += "    Ctrl+Alt+" + std::string(1, static_cast<char>(key));
    return text;
}

// Korean lists with commas throughout; English says "and" before the last one.
std::string keys_in_use(std::string_view characters) {
    if (characters.empty()) return {};
    std::string keys;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // In English "4W3" gives "Ctrl+Alt+4, Ctrl+Alt+W and Ctrl+Alt+3".
        if (i > 0) keys += native::korean() || i + 1 < characters.size() ? ", " : " and ";
        keys += "Ctrl+Alt+" + std::string(1, characters[i]);
    }
    std::string text(native::tr(characters.size() == 1 ? texts::key_in_use : texts::keys_in_use));
    // Both texts need a "{}" in every language: without it find gives npos and replace throws
    // std::out_of_range.
    text.replace(text.find("{}"), 2, keys);
    return text;
}

bool add_capture_button(HWND main, const CaptureKey& key, HFONT font) {
    const bool registered = RegisterHotKey(main, key.hotkey, hotkey_modifiers, key.key) != 0;
    native::child(main, "BUTTON", button_text(native::tr(key.label), key.key, registered), key.button, WS_TABSTOP,
                  font);
    return registered;
}

// Unregistering an id that was never registered merely fails, so nobody has to track which ones
// succeeded.
void unregister_hotkeys(HWND main) {
    for (const CaptureKey& key : capture_keys()) UnregisterHotKey(main, key.hotkey);
    UnregisterHotKey(main, capture::save_hotkey);
    UnregisterHotKey(main, capture::cancel_hotkey);
}

void on_hotkey(int id) {
    // Tested before busy(), which holds back only new captures.
    if (id == capture::save_hotkey || id == capture::cancel_hotkey) {
        capture::finish(id == capture::save_hotkey);
        return;
    }
    for (const CaptureKey& key : capture_keys()) {
        if (key.hotkey == id && !busy()) capture::begin(key.mode);
    }
}

}  // namespace app
