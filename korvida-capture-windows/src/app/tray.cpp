/*
 * Puts the program's icon in the notification area and turns clicks on it into actions. The shell
 * reports the mouse through WM_TRAY to the main window, and on_tray either brings that window back
 * or shows a menu built for the current state. The chosen id is then carried out directly, or
 * passed to the main window as if its own button had been pressed. Adding and removing the icon
 * share one record builder, so both name the same icon.
 */
#include "app/tray.hpp"

#include "app/texts.hpp"
#include "capture/begin.hpp"
#include "native/handles.hpp"
#include "native/program_name.hpp"
#include "native/window.hpp"
#include "shell/controls.hpp"
#include "shell/main.hpp"
#include "shell/messages.hpp"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

namespace app {

namespace {

// The shell tells icons apart by window and this id together, so removal must use the same pair as
// adding.
constexpr UINT icon_id = 1;

// Only the fields the shell needs to find our icon again; version 0, so the callback's lParam is
// the mouse message itself.
NOTIFYICONDATAW icon_record(HWND main) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = main;
    record.uID = icon_id;
    return record;
}

UINT choose(HWND main, bool scrolling) {
    const native::Menu menu(CreatePopupMenu());
    for (const MenuItem& item : tray_menu(scrolling)) {
        AppendMenuW(menu.get(), MF_STRING, item.id, native::w(native::tr(item.text)).c_str());
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without this the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(main);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; closing the
    // menu without a choice gives 0, which carry_out ignores.
    return static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, main, nullptr));
}

void carry_out(HWND main, UINT command) {
    switch (command) {
    case tray_command::open:
        show();
        return;
    case tray_command::save_scrolling:
        capture::finish(true);
        return;
    case tray_command::cancel_scrolling:
        capture::finish(false);
        return;
    case tray_command::quit:
        // Goes through the main window's own close handling, and is posted so that this handler
        // returns first.
        PostMessageW(main, WM_CLOSE, 0, 0);
        return;
    // These ids belong to the main window's buttons and share this switch with the tray's 100 to
    // 103, so the two sets must not overlap.
    case control::capture_area:
    case control::capture_window:
    case control::capture_screen:
    case control::capture_scrolling:
    case control::open_folder:
        SendMessageW(main, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        return;
    default:
        return;
    }
}

}  // namespace

std::vector<MenuItem> tray_menu(bool scrolling) {
    if (scrolling) {
        return {{tray_command::save_scrolling, texts::tray_save},
                {tray_command::cancel_scrolling, texts::tray_cancel},
                {tray_command::quit, texts::tray_quit}};
    }
    return {{control::capture_area, texts::capture_area},  {control::capture_window, texts::capture_window},
            {control::capture_screen, texts::full_screen}, {control::capture_scrolling, texts::scrolling_capture},
            {control::open_folder, texts::open_folder},    {tray_command::open, texts::tray_open},
            {tray_command::quit, texts::tray_quit}};
}

bool add_tray_icon(HWND main) {
    NOTIFYICONDATAW record = icon_record(main);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_TRAY;
    record.hIcon = native::icon();
    const std::wstring tip = native::w(native::program_name);
    // Copies the terminator too when the name fits: 10 characters copy 11. A longer name is cut
    // one short of the array, whose last element is still zero from the record's initialisation,
    // so the tip stays terminated.
    std::copy_n(tip.c_str(), std::min(tip.size() + 1, std::size(record.szTip) - 1), record.szTip);
    return Shell_NotifyIconW(NIM_ADD, &record) != 0;
}

void remove_tray_icon(HWND main) {
    NOTIFYICONDATAW record = icon_record(main);
    Shell_NotifyIconW(NIM_DELETE, &record);
}

// The scrolling state is read once, so the click's meaning and the menu's items agree. Acting on
// button-up gives one action per click; other mouse messages, such as moves, do nothing.
void on_tray(HWND main, UINT mouse_message) {
    const bool scrolling = capture::scrolling();
    if (mouse_message == WM_LBUTTONUP && !scrolling) {
        show();
        return;
    }
    if (mouse_message == WM_LBUTTONUP || mouse_message == WM_RBUTTONUP) carry_out(main, choose(main, scrolling));
}

}  // namespace app
