#pragma once
// The four global capture hot keys (Ctrl+Alt+4, W, 3, 5), each registered just before its button
// is created so that the button can show it, and their handling.

#include "capture/begin.hpp"
#include "native/text.hpp"
#include "shell/controls.hpp"

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

namespace app {

// No auto-repeat: holding the keys down starts one capture, not one per repeat.
inline constexpr UINT hotkey_modifiers = MOD_CONTROL | MOD_ALT | MOD_NOREPEAT;

// A capture button with its hot key; hot-key ids, keys and buttons in the buttons' order.
struct CaptureKey {
    int hotkey;
    UINT key;
    int button;
    capture::Mode mode;
    native::Text label;
};

std::array<CaptureKey, 4> capture_keys();

// The button's text: the label, and when the hot key was registered four spaces and
// "Ctrl+Alt+" with the key's character.
std::string button_text(std::string_view label, UINT key, bool registered);

// Registers the key's hot key on the main window and creates its button; false when another
// program holds the combination (the button then shows the bare label).
bool add_capture_button(HWND main, const CaptureKey& key, HFONT font);

// The status line's note on the combinations that could not be registered, as "Ctrl+Alt+" and
// their key characters in the buttons' order; empty when there are none.
std::string keys_in_use(std::string_view characters);

// Every hot key the main window may hold, the scrolling capture's two included.
void unregister_hotkeys(HWND main);

// WM_HOTKEY: a capture hot key starts its capture unless one is being saved; the scrolling
// capture's keys save or cancel it.
void on_hotkey(int id);

}  // namespace app
