#include "editor/layout.hpp"

#include "native/dpi.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor {

namespace {

// Rounded half away from zero and saturated to int. Anything below 1, not-a-number included (an
// empty image), gives 1: pointer input divides by the displayed size.
int displayed(double size) {
    const double rounded = std::round(size);
    if (!(rounded >= 1)) return 1;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

// A pinned window's side: the image's side plus its frame, within the given limits.
long long pinned_side(std::uint32_t image_side, long long extra, long long low, long long high) {
    return std::clamp(static_cast<long long>(image_side) + extra, low, high);
}

}  // namespace

std::array<native::Place, 10> toolbar(int client_width, UINT dpi) {
    constexpr int zoom_width = 56;
    constexpr int zoom_gap = 6;
    const int line = std::max(client_width * 96 / native::scale_at(96, dpi) - 20 - zoom_width - zoom_gap, 1);
    using namespace control;
    return {{
        {tool_box, 10, 8, 112, 280},
        {colour_box, 127, 8, 82, 280},
        {undo, 214, 8, 67, 29},
        {redo, 286, 8, 67, 29},
        {copy, 358, 8, 58, 29},
        {pin, 421, 8, 54, 29},
        {save_as, 480, 8, 94, 29},
        {label_box, 10, 47, line, 28},
        {hint, 10, 47, line, 28},
        {zoom_level, 10 + line + zoom_gap, 47, zoom_width, 28},
    }};
}

RECT fit(int client_width, int client_height, UINT dpi, std::uint32_t image_width, std::uint32_t image_height,
         bool pinned) {
    const int margin = pinned ? 0 : native::scale_at(10, dpi);
    const int bar = pinned ? 0 : native::scale_at(88, dpi);
    const int available_width = std::max(client_width - 2 * margin, 1);
    const int available_height = std::max(client_height - bar - 2 * margin, 1);
    const double across = static_cast<double>(available_width) / image_width;
    const double down = static_cast<double>(available_height) / image_height;
    const double factor = std::isnan(across) ? down : std::min(across, down);
    const int width = displayed(image_width * factor);
    const int height = displayed(image_height * factor);
    const int left = (client_width - width) / 2;
    const int top = bar + margin + (available_height - height) / 2;
    return RECT{left, top, left + width, top + height};
}

RECT window_rect(const RECT& monitor, UINT system_dpi, bool pinned, std::uint32_t image_width,
                 std::uint32_t image_height) {
    const long long d = std::max<UINT>(system_dpi, 96);
    const long long units_wide = pinned ? pinned_side(image_width, 20, 190, 550) : 900;
    const long long units_high = pinned ? pinned_side(image_height, 55, 160, 500) : 680;
    const long long monitor_width = monitor.right - monitor.left;
    const long long monitor_height = monitor.bottom - monitor.top;
    const LONG width = static_cast<LONG>(std::min(units_wide * d / 96, monitor_width));
    const LONG height = static_cast<LONG>(std::min(units_high * d / 96, monitor_height));
    const LONG left = static_cast<LONG>(monitor.left + (monitor_width - width) / 2);
    const LONG top = static_cast<LONG>(monitor.top + (monitor_height - height) / 2);
    return RECT{left, top, left + width, top + height};
}

}  // namespace editor
