/*
 * Reads the monitor layout and the list of capturable windows from Windows, and does the small
 * rectangle sums that go with them. The monitor queries fall back to the virtual screen when the
 * system gives no answer. For windows, EnumWindows hands each top-level window to visit, which
 * filters it and appends to the caller's vector.
 */
#include "desktop/geometry.hpp"

#include "native/window.hpp"

#include <dwmapi.h>

#include <algorithm>

namespace desktop {

RECT virtual_rect() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

RECT monitor_at_cursor() {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    const HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is set beforehand.
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return virtual_rect();
    return info.rcMonitor;
}

std::vector<RECT> monitors() {
    std::vector<RECT> found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT rect, LPARAM param) -> BOOL {
            // The callback cannot capture, so the vector arrives through the LPARAM.
            reinterpret_cast<std::vector<RECT>*>(param)->push_back(*rect);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found.empty()) found.push_back(virtual_rect());
    return found;
}

RECT region(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT centred(const RECT& monitor, LONG width, LONG height) {
    const LONG across = monitor.right - monitor.left;
    const LONG down = monitor.bottom - monitor.top;
    // Cutting first keeps the differences below from going negative. A width of 801 on a
    // 1920-pixel monitor leaves 1119, so 559 goes left and 560 right.
    width = std::min(width, across);
    height = std::min(height, down);
    const LONG left = monitor.left + (across - width) / 2;
    const LONG top = monitor.top + (down - height) / 2;
    return RECT{left, top, left + width, top + height};
}

std::optional<RECT> clip(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return std::nullopt;
    return r;
}

namespace {

// Where DWM does not answer (older systems, Wine), the plain window rectangle stands in.
RECT visible_frame(HWND hwnd) {
    RECT rect{};
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof rect))) {
        GetWindowRect(hwnd, &rect);
    }
    return rect;
}

bool cloaked(HWND hwnd) {
    // Stays 0 when DWM does not answer, so such a window counts as not cloaked.
    DWORD value = 0;
    DwmGetWindowAttribute(hwnd, DWMWA_CLOAKED, &value, sizeof value);
    return value != 0;
}

// Returns TRUE for skipped windows too, since FALSE would end the enumeration.
BOOL CALLBACK visit(HWND hwnd, LPARAM param) {
    auto& targets = *reinterpret_cast<std::vector<Target>*>(param);
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd) || GetWindowTextLengthW(hwnd) == 0) return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() || cloaked(hwnd)) return TRUE;
    const RECT rect = visible_frame(hwnd);
    // Measured on the visible frame, so shadows that DWM leaves out do not count.
    if (rect.right - rect.left < 9 || rect.bottom - rect.top < 9) return TRUE;
    targets.push_back(Target{native::text(hwnd), hwnd, rect});
    return TRUE;
}

}  // namespace

std::vector<Target> windows() {
    std::vector<Target> targets;
    EnumWindows(visit, reinterpret_cast<LPARAM>(&targets));
    return targets;
}

}  // namespace desktop
