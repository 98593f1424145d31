#include "app/main_window.hpp"

#include "app/closing.hpp"
#include "app/drain.hpp"
#include "app/hotkeys.hpp"
#include "app/layout.hpp"
#include "app/recent.hpp"
#include "app/texts.hpp"
#include "app/tray.hpp"
#include "capture/begin.hpp"
#include "editor/open.hpp"
#include "files/paths.hpp"
#include "native/cell.hpp"
#include "native/dpi.hpp"
#include "native/dpi_change.hpp"
#include "native/font.hpp"
#include "native/notify.hpp"
#include "native/program_name.hpp"
#include "native/window.hpp"
#include "shell/busy.hpp"
#include "shell/main.hpp"
#include "shell/messages.hpp"
#include "shell/services.hpp"
#include "storage/choose.hpp"

#include <utility>

namespace app {

namespace {

// Made for the window's DPI: at creation, and again when the window moves to a monitor of
// another DPI.
struct Fonts {
    native::Font regular;
    native::Font title;
};

Fonts make_fonts(HWND window) { return Fonts{native::font(window, 14, false), native::font(window, 26, true)}; }

thread_local native::Cell<Fonts> FONTS;
thread_local native::Cell<bool> HAS_TRAY{false};

// Controls start at (0, 0), 1 x 1: the first WM_SIZE places them. A hot key another program
// holds leaves its button bare, and the status line names it: otherwise the user cannot tell why
// the key does nothing.
void create_controls(HWND window, HFONT regular, HFONT title) {
    native::child(window, "STATIC", native::program_name, control::title, 0, title);
    std::string taken;
    for (const CaptureKey& key : capture_keys()) {
        if (!add_capture_button(window, key, regular)) taken += static_cast<char>(key.key);
    }
    native::child(window, "STATIC", native::tr(texts::recent_captures), control::recent_label, 0, regular);
    native::child(window, "LISTBOX", "", control::recent_list,
                  WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, regular);
    native::child(window, "BUTTON", native::tr(texts::edit), control::edit, WS_TABSTOP, regular);
    native::child(window, "BUTTON", native::tr(texts::open_folder), control::open_folder, WS_TABSTOP, regular);
    native::child(window, "BUTTON", native::tr(texts::change_folder), control::change_folder, WS_TABSTOP, regular);
    const std::string note = keys_in_use(taken);
    native::child(window, "STATIC", note.empty() ? native::tr(texts::ready) : note, control::status, 0, regular);
}

void on_create(HWND window) {
    set_main_hwnd(window);
    Fonts fonts = make_fonts(window);
    const HFONT regular = fonts.regular.get();
    const HFONT title = fonts.title.get();
    FONTS.set(std::move(fonts));
    create_controls(window, regular, title);
    list();
    HAS_TRAY.set(add_tray_icon(window));
}

void lay_out(HWND window) {
    const RECT client = native::client(window);
    for (const native::Place& p : layout(client.right, client.bottom, native::dpi(window))) {
        native::position(window, p.id, p.x, p.y, p.width, p.height);
    }
}

// Minimised with a tray icon, the window lives in the tray; without one it stays on the taskbar
// and the layout simply runs on the empty client area.
void on_size(HWND window, WPARAM kind) {
    if (kind == SIZE_MINIMIZED && HAS_TRAY.get()) {
        ShowWindow(window, SW_HIDE);
        return;
    }
    lay_out(window);
}

void on_min_max_info(HWND window, MINMAXINFO& info) {
    info.ptMinTrackSize = POINT{native::scale(window, min_width), native::scale(window, min_height)};
}

// The text follows the controls to the new DPI: new fonts go onto them before the old ones are
// deleted. The suggested rectangle keeps the window's apparent size on the new monitor, and the
// controls are laid out again for the new DPI even when that size stays the same.
void on_dpi_changed(HWND window, UINT dpi, const RECT& suggested) {
    native::record_dpi(window, dpi);
    Fonts made = make_fonts(window);
    const HFONT regular = made.regular.get();
    const HFONT title = made.title.get();
    const Fonts old = FONTS.with([&](Fonts& fonts) { return std::exchange(fonts, std::move(made)); });
    native::replace_font(window, old.regular.get(), regular);
    native::replace_font(window, old.title.get(), title);
    native::move_to(window, suggested);
    lay_out(window);
}

// A deleted folder is recreated, parents included, so that the shell always has one to show.
void open_folder(HWND window) {
    const std::optional<std::string> folder = services().folder();
    if (!folder) return;
    if (const auto created = files::create_folders(*folder); !created) {
        native::notify(window, created.error());
        return;
    }
    if (const auto opened = services().open(window, *folder); !opened) native::notify(window, opened.error());
}

void change_folder(HWND window) {
    const auto picked = storage::choose(window);
    if (!picked) {
        native::notify(window, picked.error());
        return;
    }
    if (!*picked) return;
    list();
    status(**picked);
}

void on_capture_button(int id) {
    if (busy()) return;
    for (const CaptureKey& key : capture_keys()) {
        if (key.button == id) capture::begin(key.mode);
    }
}

// IDOK and IDCANCEL from keyboard navigation, like every other id, do nothing.
void on_command(HWND window, int id, int code) {
    switch (id) {
    case control::capture_area:
    case control::capture_window:
    case control::capture_screen:
    case control::capture_scrolling:
        on_capture_button(id);
        return;
    case control::recent_list:
        if (code == LBN_DBLCLK) edit();
        return;
    case control::edit:
        edit();
        return;
    case control::open_folder:
        open_folder(window);
        return;
    case control::change_folder:
        change_folder(window);
        return;
    default:
        return;
    }
}

void on_timer(UINT_PTR id) {
    if (id == capture::grab_timer) capture::next();
    if (id == capture::sample_timer) capture::sample();
}

// An editor whose user cancels its unsaved-changes question keeps the whole program open. A
// capture still being written is waited for, unless the user gives it up; its event, handled
// meanwhile or now, may open an editor (a capture that could not be written opens unsaved), which
// closing then asks about like any other.
void on_close(HWND window) {
    if (!editor::close_all()) return;
    wait_for_captures(window);
    drain();
    if (editor::close_all()) DestroyWindow(window);
}

// The fonts go last: the controls that use them are destroyed after this window's WM_DESTROY and
// paint no more.
void on_destroy(HWND window) {
    unregister_hotkeys(window);
    remove_tray_icon(window);
    HAS_TRAY.set(false);
    FONTS.take();
    native::forget_dpi(window);
    set_main_hwnd(nullptr);
    PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE) {
        on_create(window);
        return 0;
    }
    if (window != main_hwnd()) return DefWindowProcW(window, message, wparam, lparam);

    switch (message) {
    case WM_SIZE:
        on_size(window, wparam);
        return 0;
    case WM_GETMINMAXINFO:
        on_min_max_info(window, *reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
    case WM_DPICHANGED:
        on_dpi_changed(window, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
        return 0;
    case WM_COMMAND:
        on_command(window, LOWORD(wparam), HIWORD(wparam));
        return 0;
    case WM_TIMER:
        on_timer(wparam);
        return 0;
    case WM_HOTKEY:
        on_hotkey(static_cast<int>(wparam));
        return 0;
    case WM_TRAY:
        on_tray(window, static_cast<UINT>(lparam & 0xFFFFFFFF));
        return 0;
    case WM_QUEUE:
        drain();
        return 0;
    case WM_CLOSE:
        on_close(window);
        return 0;
    case WM_DESTROY:
        on_destroy(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND open_main_window(const RECT& rect) {
    if (!native::register_class(main_class, proc, IDC_ARROW)) return nullptr;
    return native::window(main_class, native::program_name, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, rect, nullptr);
}

}  // namespace app
