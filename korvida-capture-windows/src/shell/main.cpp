#include "shell/main.hpp"

#include "native/cell.hpp"
#include "native/program_name.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "shell/controls.hpp"

#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace app {

namespace {

// Per-thread: only the main thread owns windows, and a worker must never see this handle.
thread_local native::Cell<HWND> MAIN;
// Whether the capture under way started with the main window hidden.
thread_local native::Cell<bool> STARTED_HIDDEN{false};
thread_local native::Cell<std::wstring> TIP{native::w(native::program_name)};

constexpr UINT tray_icon_id = 1;

// The shell keeps at most 127 units of a tip; a cut never splits a surrogate pair.
void set_tip(std::wstring tip) {
    constexpr std::size_t room = std::size(NOTIFYICONDATAW{}.szTip) - 1;
    if (tip.size() > room) tip.resize(IS_HIGH_SURROGATE(tip[room - 1]) ? room - 1 : room);
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = main_hwnd();
    record.uID = tray_icon_id;
    record.uFlags = NIF_TIP;
    std::copy(tip.begin(), tip.end(), record.szTip);
    // Without a tray icon there is nothing to change; the status line still has the text.
    Shell_NotifyIconW(NIM_MODIFY, &record);
    TIP.set(std::move(tip));
}

}  // namespace

HWND main_hwnd() { return MAIN.get(); }

void set_main_hwnd(HWND window) { MAIN.set(window); }

HWND owner_for(HWND window) { return IsWindow(window) ? window : main_hwnd(); }

void show() {
    const HWND main = main_hwnd();
    ShowWindow(main, SW_RESTORE);
    SetForegroundWindow(main);
    if (std::wstring name = native::w(native::program_name); TIP.get() != name) set_tip(std::move(name));
}

void hide_for_capture() {
    const HWND main = main_hwnd();
    STARTED_HIDDEN.set(!IsWindowVisible(main));
    ShowWindow(main, SW_HIDE);
}

void capture_over() {
    if (!STARTED_HIDDEN.get()) show();
}

void status(std::string_view text) {
    const HWND main = main_hwnd();
    native::set_text(GetDlgItem(main, control::status), text);
    if (!IsWindowVisible(main)) set_tip(native::w(std::string(native::program_name) + "\n" + std::string(text)));
}

std::wstring tray_tip() { return TIP.get(); }

}  // namespace app
