// What an end-to-end script cannot see from the X side, read and done from another Windows
// process the way any program could: the running program's controls and capture folder, a hot key
// held by someone else, and a window of known pixels to capture. Results go to stdout, one line
// each, flushed at once so that a script polling the output sees them as they happen.
//
//   app_probe read            main window count, visibility, capture button texts, status, recent list
//   app_probe folder          the capture folder the program uses (Windows path)
//   app_probe minimize        the main window's minimise command, as its title bar sends it
//   app_probe close           asks the main window to close, as its title bar does
//   app_probe hold KEY MODE   registers Ctrl+Alt+KEY (MODE norepeat adds MOD_NOREPEAT); prints "held" or
//                             "refused <error>", then "hotkey" for each WM_HOTKEY
//   app_probe scene LEFT TOP WIDTH HEIGHT FILE
//                             shows test_support::pattern there, writes its RGBA bytes to FILE, prints "shown",
//                             then "pointer" for each pointer move over it
//
// hold and scene run until they are ended, or for two minutes in case the script that started
// them died.

#include "class_windows.hpp"
#include "image_window.hpp"
#include "pump.hpp"
#include "script_lines.hpp"

#include "app/main_window.hpp"
#include "native/text.hpp"
#include "shell/controls.hpp"
#include "storage/config.hpp"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using test_support::say;

constexpr int capture_buttons[] = {app::control::capture_area, app::control::capture_window,
                                   app::control::capture_screen, app::control::capture_scrolling};
// The program's main thread blocks for about two seconds when it hides a window without a
// window manager; a read must outwait that, never hang on a dead one.
constexpr UINT read_timeout_ms = 10000;
constexpr UINT lifetime_ms = 120000;

std::vector<HWND> main_windows() { return test_support::top_level_windows(native::w(app::main_class)); }

std::optional<LRESULT> ask(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, read_timeout_ms, &result)) {
        return std::nullopt;
    }
    return static_cast<LRESULT>(result);
}

// WM_GETTEXT, which the control answers itself (GetWindowText across processes would not ask it).
std::string text_of(HWND control) {
    const auto length = ask(control, WM_GETTEXTLENGTH, 0, 0);
    if (!length) return "<no answer>";
    std::vector<wchar_t> buffer(static_cast<std::size_t>(*length) + 1, L'\0');
    const auto copied = ask(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    if (!copied) return "<no answer>";
    return native::utf8(std::wstring_view(buffer.data(), static_cast<std::size_t>(*copied)));
}

std::vector<std::string> list_items(HWND list) {
    std::vector<std::string> items;
    const LRESULT count = ask(list, LB_GETCOUNT, 0, 0).value_or(0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = ask(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (!length || *length < 0) break;
        std::vector<wchar_t> buffer(static_cast<std::size_t>(*length) + 1, L'\0');
        const auto copied = ask(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
        if (!copied || *copied < 0) break;
        items.push_back(native::utf8(std::wstring_view(buffer.data(), static_cast<std::size_t>(*copied))));
    }
    return items;
}

int read() {
    const std::vector<HWND> windows = main_windows();
    say("windows=" + std::to_string(windows.size()));
    if (windows.empty()) return 1;
    const HWND main = windows.front();
    say(std::string("visible=") + (IsWindowVisible(main) ? "1" : "0"));
    for (const int id : capture_buttons) say(std::to_string(id) + "=" + text_of(GetDlgItem(main, id)));
    say("status=" + text_of(GetDlgItem(main, app::control::status)));
    for (const std::string& item : list_items(GetDlgItem(main, app::control::recent_list))) say("recent=" + item);
    return 0;
}

int post(UINT message, WPARAM wparam) {
    const HWND main = FindWindowW(native::w(app::main_class).c_str(), nullptr);
    return main && PostMessageW(main, message, wparam, 0) ? 0 : 1;
}

int folder() {
    const auto found = storage::folder();
    if (!found) return 1;
    say(*found);
    return 0;
}

// Dispatches messages until the lifetime ends, reporting each hot key this thread receives.
void live() {
    SetTimer(nullptr, 0, lifetime_ms, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && !message.hwnd) return;
        if (message.message == WM_HOTKEY) say("hotkey");
        // Seen only after this process has taken in the pointer's entry, which under Wine resets
        // the modifier keys: a script waits for it before pressing a hot key over the scene.
        if (message.message == WM_MOUSEMOVE) say("pointer");
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int hold(std::string_view key, std::string_view mode) {
    if (key.size() != 1 || (mode != "norepeat" && mode != "repeat")) return 2;
    const UINT modifiers = MOD_CONTROL | MOD_ALT | (mode == "norepeat" ? MOD_NOREPEAT : 0u);
    // A thread hot key (no window): WM_HOTKEY arrives in this thread's queue.
    if (!RegisterHotKey(nullptr, 1, modifiers, static_cast<UINT>(key[0]))) {
        say("refused " + std::to_string(GetLastError()));
        return 1;
    }
    say("held");
    live();
    UnregisterHotKey(nullptr, 1);
    return 0;
}

int scene(const char* const* argv, const char* file) {
    const RECT rect{std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[0]) + std::atoi(argv[2]),
                    std::atoi(argv[1]) + std::atoi(argv[3])};
    if (rect.right <= rect.left || rect.bottom <= rect.top) return 2;
    image::Image shown = test_support::pattern(static_cast<std::uint32_t>(rect.right - rect.left),
                                               static_cast<std::uint32_t>(rect.bottom - rect.top));
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(shown.pixels.data()), static_cast<std::streamsize>(shown.pixels.size()));
    out.close();
    if (!out) return 3;
    // An application window, unlike a plain popup, is one a window manager manages, so it stacks
    // below the main window started after it instead of floating above every managed window.
    test_support::ImageWindow window(rect, std::move(shown), WS_POPUP, WS_EX_APPWINDOW);
    // Painted before anyone is told it is there.
    test_support::pump(std::chrono::milliseconds(200));
    say("shown");
    live();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    test_support::plain_line_feeds();
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "read" && argc == 2) return read();
    if (command == "folder" && argc == 2) return folder();
    if (command == "minimize" && argc == 2) return post(WM_SYSCOMMAND, SC_MINIMIZE);
    if (command == "close" && argc == 2) return post(WM_CLOSE, 0);
    if (command == "hold" && argc == 4) return hold(argv[2], argv[3]);
    if (command == "scene" && argc == 7) return scene(argv + 2, argv[6]);
    std::fputs(
        "usage: app_probe read | folder | minimize | close | hold KEY norepeat|repeat | "
        "scene LEFT TOP WIDTH HEIGHT FILE\n",
        stderr);
    return 2;
}
