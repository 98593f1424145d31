// A long page to take a scrolling capture of, and the other program the scrolling capture meets:
// one that already holds its save key, and the box it shows. Results go to stdout, one line each,
// flushed at once, for an end-to-end script polling them.
//
//   scrolling_page show LEFT TOP WIDTH HEIGHT BODY FILE
//       a borderless topmost window there showing a page with a fixed 40-row header and 30-row footer and
//       BODY rows between them, which the mouse wheel scrolls 40 rows a notch; writes the whole page
//       (header, body, footer) as RGBA bytes to FILE; prints "shown", "pointer" the first time the
//       pointer moves over it, and "scroll N" (the body row at the top of the view) after every
//       scroll
//   scrolling_page hold       registers Ctrl+Alt+Enter; prints "held" or "refused ERROR"
//   scrolling_page free       prints "free" when Ctrl+Alt+Enter and Ctrl+Alt+Esc can be registered,
//                             otherwise "taken"
//   scrolling_page answer     waits for a message box titled "Korvida Capture", prints "box TEXT"
//                             and presses its OK button; "none" when no box came within 20 s
//
// show and hold run until they are ended, or for two minutes in case the script died.

#include "class_windows.hpp"
#include "native/text.hpp"
#include "pump.hpp"
#include "script_lines.hpp"
#include "support/scroll_page.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using test_support::say;

using namespace std::chrono_literals;

constexpr std::uint32_t header_rows = 40;
constexpr std::uint32_t footer_rows = 30;
constexpr int rows_per_notch = 40;
constexpr auto lifetime = 120s;

struct View {
    scroll_page::Page page;
    std::uint32_t height = 0;
    std::uint32_t scroll = 0;
    std::vector<std::uint8_t> bgra;  // the view as drawn
    bool pointer_seen = false;
};

View& view() {
    static View shown;
    return shown;
}

void render() {
    View& v = view();
    const image::Image frame = scroll_page::frame(v.page, v.height, v.scroll);
    v.bgra = frame.pixels;
    for (std::size_t i = 0; i < v.bgra.size(); i += 4) std::swap(v.bgra[i], v.bgra[i + 2]);
}

void paint(HWND window) {
    View& v = view();
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(v.page.body.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(v.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, v.page.body.width, v.height, 0, 0, 0, v.height, v.bgra.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &ps);
}

void scroll_by(HWND window, int rows) {
    View& v = view();
    const auto last = static_cast<int>(v.page.body.height - (v.height - header_rows - footer_rows));
    const int to = std::clamp(static_cast<int>(v.scroll) + rows, 0, last);
    if (to == static_cast<int>(v.scroll)) return;
    v.scroll = static_cast<std::uint32_t>(to);
    render();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    say("scroll " + std::to_string(to));
}

LRESULT CALLBACK page_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    // Under Wine, the process whose window the pointer enters resets the modifier keys to what
    // they were at that moment, whenever it gets to it: a hot key pressed before then loses its
    // Ctrl and Alt. A script waits for this line before pressing one over the page.
    case WM_MOUSEMOVE:
        if (!std::exchange(view().pointer_seen, true)) say("pointer");
        return 0;
    case WM_MOUSEWHEEL:
        scroll_by(window, -GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA * rows_per_notch);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool write_page(const char* file) {
    const scroll_page::Page& page = view().page;
    std::ofstream out(file, std::ios::binary);
    for (const image::Image* part : {&page.header, &page.body, &page.footer}) {
        out.write(reinterpret_cast<const char*>(part->pixels.data()),
                  static_cast<std::streamsize>(part->pixels.size()));
    }
    return static_cast<bool>(out);
}

int show(const char* const* argv) {
    const int left = std::atoi(argv[0]), top = std::atoi(argv[1]);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const int body = std::atoi(argv[4]);
    if (width < 1 || height <= static_cast<int>(header_rows + footer_rows) || body < height) return 2;
    View& v = view();
    v.page = scroll_page::make({.width = static_cast<std::uint32_t>(width),
                                .body = static_cast<std::uint32_t>(body),
                                .header = header_rows,
                                .footer = footer_rows});
    v.height = static_cast<std::uint32_t>(height);
    render();
    if (!write_page(argv[5])) return 3;

    WNDCLASSW page_class{};
    page_class.lpfnWndProc = page_proc;
    page_class.hInstance = GetModuleHandleW(nullptr);
    page_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    page_class.lpszClassName = L"KorvidaTest.ScrollingPage";
    RegisterClassW(&page_class);
    // Topmost, so that the editor a finished capture opens does not cover the page for the next.
    const HWND window =
        CreateWindowExW(WS_EX_TOPMOST, page_class.lpszClassName, L"Scrolling page", WS_POPUP | WS_VISIBLE, left, top,
                        width, height, nullptr, nullptr, page_class.hInstance, nullptr);
    if (!window) return 4;
    // Wine raises a window in its own order when it handles the expose.
    test_support::pump(300ms);
    say("shown");
    test_support::pump(lifetime);
    return 0;
}

int hold() {
    if (!RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, VK_RETURN)) {
        say("refused " + std::to_string(GetLastError()));
        return 1;
    }
    say("held");
    test_support::pump(lifetime);
    return 0;
}

int free_keys() {
    const bool save = RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, VK_RETURN) != 0;
    const bool cancel = RegisterHotKey(nullptr, 2, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, VK_ESCAPE) != 0;
    say(save && cancel ? "free" : "taken");
    return 0;
}

int answer() {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        const HWND box = FindWindowW(L"#32770", L"Korvida Capture");
        if (box && IsWindowVisible(box)) {
            // The text is the box's first Static child that has any (the icon is a Static too).
            wchar_t text[512] = {};
            for (HWND child = GetWindow(box, GW_CHILD); child && !text[0]; child = GetWindow(child, GW_HWNDNEXT)) {
                if (test_support::class_of(child) == L"Static") {
                    SendMessageW(child, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
                }
            }
            say("box " + native::utf8(text));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(100);
    }
    say("none");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    test_support::plain_line_feeds();
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "show" && argc == 8) return show(argv + 2);
    if (command == "hold" && argc == 2) return hold();
    if (command == "free" && argc == 2) return free_keys();
    if (command == "answer" && argc == 2) return answer();
    std::fputs("usage: scrolling_page show LEFT TOP WIDTH HEIGHT BODY FILE | hold | free | answer\n", stderr);
    return 2;
}
