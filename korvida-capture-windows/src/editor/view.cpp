/*
 * Converts between client pixels and image pixels by way of the rectangle that shows the image.
 * space measures the window, frame passes that to arrange with the image size and zoom, and
 * to_image and to_client scale against the resulting rectangle.
 */
#include "editor/view.hpp"

#include "native/dpi.hpp"
#include "native/window.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor {

namespace {

// Truncated toward zero and saturated to int; not-a-number gives 0.
int saturated(double value) {
    // std::clamp would let not-a-number through, and converting that to int is undefined.
    if (std::isnan(value)) return 0;
    const double limited = std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

// Single precision on purpose: the same arithmetic as the conversion back, so a point drawn from
// a mark lands where the press that made it was.
float image_coordinate(LONG client, LONG origin, LONG shown_size, std::uint32_t size) {
    // For an image 200 wide shown 100 wide from client x 10, a press at 35 gives 25 * 200 / 100 =
    // 50; client_coordinate turns 50 back into 25 + 10 = 35.
    const float v = static_cast<float>(client - origin) * static_cast<float>(size) / static_cast<float>(shown_size);
    return std::clamp(v, 0.0f, static_cast<float>(size));
}

int client_coordinate(float image, LONG origin, LONG shown_size, std::uint32_t size) {
    const float v = std::trunc(image * static_cast<float>(shown_size) / static_cast<float>(size));
    // The origin is added in double, so the sum cannot overflow before the outer call limits it.
    return saturated(static_cast<double>(saturated(v)) + origin);
}

}  // namespace

Space space(HWND window, bool pinned) {
    const RECT client = native::client(window);
    const UINT dpi = native::dpi(window);
    return Space{client.right, client.bottom, dpi, pinned, GetSystemMetricsForDpi(SM_CXVSCROLL, dpi)};
}

Frame frame(HWND window, const Editor& editor) {
    const image::Image& image = *editor.document.current.image;
    return arrange(space(window, editor.pinned), image.width, image.height, editor.zoom);
}

RECT shown(HWND window, const Editor& editor) { return frame(window, editor).image; }

bool inside(const Frame& frame, POINT client) {
    const auto in = [&](const RECT& r) {
        return client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom;
    };
    // A scrolled image reaches past the area, so its rectangle alone would also accept points over
    // the toolbar.
    return in(frame.image) && in(frame.area);
}

document::Point to_image(POINT client, const RECT& shown, std::uint32_t width, std::uint32_t height) {
    return {image_coordinate(client.x, shown.left, shown.right - shown.left, width),
            image_coordinate(client.y, shown.top, shown.bottom - shown.top, height)};
}

POINT to_client(document::Point point, const RECT& shown, std::uint32_t width, std::uint32_t height) {
    return {client_coordinate(point.x, shown.left, shown.right - shown.left, width),
            client_coordinate(point.y, shown.top, shown.bottom - shown.top, height)};
}

}  // namespace editor
