// Another program that keeps the clipboard open until it is ended, for end-to-end scripts that
// cannot signal the events clipboard_holder waits for. Opens the clipboard with a hidden window of
// its own (under Wine a clipboard opened without a window does not lock others out), prints
// "held", and lets go when it is ended, or after SECONDS at the latest.
// Usage: clipboard_keeper SECONDS

#include "native/handles.hpp"
#include "script_lines.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int seconds = argc == 2 ? std::atoi(argv[1]) : 0;
    if (seconds <= 0) {
        std::fputs("usage: clipboard_keeper SECONDS\n", stderr);
        return 2;
    }
    const native::Window window(CreateWindowExW(0, L"STATIC", L"clipboard keeper", WS_POPUP, 0, 0, 1, 1, nullptr,
                                                nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!window.valid() || !OpenClipboard(window)) return 3;
    test_support::plain_line_feeds();
    test_support::say("held");
    Sleep(static_cast<DWORD>(seconds) * 1000u);
    CloseClipboard();
    return 0;
}
