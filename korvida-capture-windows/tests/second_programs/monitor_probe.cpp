// What the end-to-end scripts on several monitors read from the Windows side, as any program
// could: the monitors and the virtual screen Windows reports, and where the program's windows
// are. One line each, rectangles as "LEFT TOP RIGHT BOTTOM" in virtual-screen pixels.
//
//   monitor_probe monitors        "monitor L T R B" per monitor (the primary first), then
//                                 "virtual L T R B"
//   monitor_probe windows CLASS   "window L T R B" per visible window of that Win32 class, topmost
//                                 first (GetWindowRect: the frame, title bar included)

#include "class_windows.hpp"
#include "native/text.hpp"
#include "script_lines.hpp"

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

void say(std::string_view what, const RECT& r) {
    std::printf("%.*s %ld %ld %ld %ld\n", static_cast<int>(what.size()), what.data(), r.left, r.top, r.right, r.bottom);
}

int monitors() {
    std::vector<MONITORINFO> found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM param) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<MONITORINFO>*>(param)->push_back(info);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    for (const MONITORINFO& info : found) {
        if (info.dwFlags & MONITORINFOF_PRIMARY) say("monitor", info.rcMonitor);
    }
    for (const MONITORINFO& info : found) {
        if (!(info.dwFlags & MONITORINFOF_PRIMARY)) say("monitor", info.rcMonitor);
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    say("virtual",
        RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)});
    return found.empty() ? 1 : 0;
}

int windows(std::string_view name) {
    for (const HWND window : test_support::top_level_windows(native::w(name))) {
        RECT rect{};
        if (IsWindowVisible(window) && GetWindowRect(window, &rect)) say("window", rect);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    test_support::plain_line_feeds();
    // Rectangles in physical pixels, as the program (per-monitor aware) sees them.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "monitors" && argc == 2) return monitors();
    if (command == "windows" && argc == 3) return windows(argv[2]);
    std::fputs("usage: monitor_probe monitors | windows CLASS\n", stderr);
    return 2;
}
