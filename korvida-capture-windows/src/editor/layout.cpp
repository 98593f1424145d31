/*
 * Computes rectangles, zoom factors and opacity from plain numbers, keeping no state between
 * calls. Image sizes are scaled in floating point and pass through displayed before a position is
 * derived from them, so centring and pointer anchoring work with the final whole-pixel size. A
 * pinned window opens at the factor from pin_zoom, and zoomed later rebuilds its rectangle from
 * the image's own size, so rounding does not build up over repeated zooms.
 */
#include "editor/layout.hpp"

#include "desktop/geometry.hpp"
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
    // Converting a double beyond int's range is undefined, so the limit is returned before the
    // cast.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

constexpr double zoom_step = 1.25;
constexpr double least_zoom = 0.1;
constexpr double most_zoom = 8.0;

}  // namespace

std::array<native::Place, 11> toolbar(int client_width, UINT dpi) {
    constexpr int zoom_width = 56;
    constexpr int zoom_gap = 6;
    // Pixels are turned back into 96-DPI units, less 10 units at either end, the zoom level and
    // its gap. At 96 DPI a 900-pixel client leaves 818: the line ends at 828 and the zoom level
    // spans 834 to 890.
    const int line = std::max(client_width * 96 / native::scale_at(96, dpi) - 20 - zoom_width - zoom_gap, 1);
    using namespace control;
    return {{
        {tool_box, 10, 8, 112, 280},
        {colour_box, 127, 8, 82, 280},
        {size_box, 214, 8, 80, 280},
        {undo, 299, 8, 67, 29},
        {redo, 371, 8, 67, 29},
        {copy, 443, 8, 58, 29},
        {pin, 506, 8, 54, 29},
        {save_as, 565, 8, 94, 29},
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
    // The tighter side decides. A 1600 x 1000 image in a 900 x 680 client at 96 DPI has 880 x 572
    // available; the factors are 0.55 and 0.572, so it shows at 880 x 550 with its corner at 10,
    // 109.
    const double factor = std::isnan(across) ? down : std::min(across, down);
    const int width = displayed(image_width * factor);
    const int height = displayed(image_height * factor);
    const int left = (client_width - width) / 2;
    const int top = bar + margin + (available_height - height) / 2;
    return RECT{left, top, left + width, top + height};
}

RECT window_rect(const RECT& monitor, UINT system_dpi, bool pinned, std::uint32_t image_width,
                 std::uint32_t image_height) {
    const LONG d = static_cast<LONG>(std::max<UINT>(system_dpi, 96));
    const double zoom = pin_zoom(image_width, image_height, monitor);
    const LONG width = pinned ? displayed(image_width * zoom) : 900 * d / 96;
    const LONG height = pinned ? displayed(image_height * zoom) : 680 * d / 96;
    return desktop::centred(monitor, width, height);
}

double pin_zoom(std::uint32_t image_width, std::uint32_t image_height, const RECT& monitor) {
    // The divisor is at least 1, so an empty image does not divide by zero.
    const double across = static_cast<double>(monitor.right - monitor.left) / std::max<std::uint32_t>(image_width, 1);
    const double down = static_cast<double>(monitor.bottom - monitor.top) / std::max<std::uint32_t>(image_height, 1);
    return std::min({1.0, across, down});
}

double next_zoom(double zoom, int notches) {
    // Negative notches divide: two down from 1.0 give 0.64. The bounds cut a step short, so up and
    // down need not cancel: 7.5 goes up to 8, then down to 6.4.
    return std::clamp(zoom * std::pow(zoom_step, notches), least_zoom, most_zoom);
}

RECT zoomed(const RECT& window, POINT pointer, std::uint32_t image_width, std::uint32_t image_height, double zoom) {
    const int width = displayed(image_width * zoom);
    const int height = displayed(image_height * zoom);
    // The pointer's place is kept as a fraction of the old window. With the window from 100 to 300
    // and the pointer at 150 that is 0.25; at a new width of 400 the left edge becomes 150 - 100 =
    // 50.
    const double across = static_cast<double>(pointer.x - window.left) / std::max<LONG>(window.right - window.left, 1);
    const double down = static_cast<double>(pointer.y - window.top) / std::max<LONG>(window.bottom - window.top, 1);
    const LONG left = pointer.x - static_cast<LONG>(std::lround(across * width));
    const LONG top = pointer.y - static_cast<LONG>(std::lround(down * height));
    return RECT{left, top, left + width, top + height};
}

int next_opacity(int opacity, int notches) { return std::clamp(opacity + 10 * notches, 20, 100); }

RECT cascade(const RECT& placed, const RECT& last, const RECT& monitor, int step) {
    const LONG width = placed.right - placed.left;
    const LONG height = placed.bottom - placed.top;
    LONG left = last.left + step;
    LONG top = last.top + step;
    // Each axis wraps by itself. On a 1920 x 1080 monitor at 0, 0, a 900 x 680 window stepping 30
    // from 1000, 100 would end at 1930, so left returns to 0 while top stays at 130.
    if (left + width > monitor.right) left = monitor.left;
    if (top + height > monitor.bottom) top = monitor.top;
    return RECT{left, top, left + width, top + height};
}

}  // namespace editor
