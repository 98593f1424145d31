/*
 * Turns 96-DPI units into pixels for a window.
 */
#include "native/dpi.hpp"

#include <algorithm>

namespace native {

UINT dpi(HWND window) {
    return std::max<UINT>(GetDpiForWindow(window), 96);
}

int scale_at(int value, UINT dpi) {
    // 5 at 120 DPI gives 648 / 96 = 6.
    const long long d = std::max<UINT>(dpi, 96);
    return static_cast<int>((value * d + 48) / 96);
}

int scale(HWND window, int value) {
    return scale_at(value, dpi(window));
}

}  // namespace native
