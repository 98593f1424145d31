/*
 * Keeps a per-thread table of reported DPIs that takes precedence over the system's answer, so a
 * window's DPI must be recorded, read and forgotten on the same thread.
 */
#include "native/dpi.hpp"

#include "native/cell.hpp"

#include <algorithm>

namespace native {

namespace {

// The DPIs windows were given by WM_DPICHANGED.
thread_local WindowMap<UINT> TOLD_DPI;

}  // namespace

UINT dpi(HWND window) {
    const UINT told = TOLD_DPI.with(window, [](const UINT& d) { return d; }).value_or(0);
    return std::max<UINT>(told ? told : GetDpiForWindow(window), 96);
}

void record_dpi(HWND window, UINT dpi) { TOLD_DPI.insert(window, dpi); }

void forget_dpi(HWND window) { TOLD_DPI.erase(window); }

int scale_at(int value, UINT dpi) {
    const long long d = std::max<UINT>(dpi, 96);
    // Adding 48, half the divisor, rounds: 3 at 144 DPI gives (432 + 48) / 96 = 5.
    return static_cast<int>((value * d + 48) / 96);
}

int scale(HWND window, int value) { return scale_at(value, dpi(window)); }

}  // namespace native
