/*
 * Works out where an image lies in a window from the image size, the client space and a Zoom,
 * without touching the window itself. arrange is the centre: it either fits the image or places it
 * at a scale with scroll bars, and returns offsets pulled into range. opening picks the first
 * Zoom; zoomed and scrolled derive the next one from a Frame, which must come from arrange for the
 * same space, image and zoom.
 */
#include "editor/zoom.hpp"

#include "editor/layout.hpp"
#include "native/dpi.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace editor {

namespace {

constexpr int margin = 10;
constexpr int toolbar_height = 88;

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// Rounded half away from zero, at least 1 (pointer input divides by it), saturated to int.
int displayed(double size) {
    const double rounded = std::round(size);
    // Written as a negation so that not-a-number also ends up as 1.
    if (!(rounded >= 1)) return 1;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

// One side's origin: a side that fits is centred, a longer one starts at its scrolled offset,
// which is pulled into the range that keeps the area covered.
int place(int start, int extent, int shown, int& offset) {
    if (shown <= extent) {
        offset = 0;
        return start + (extent - shown) / 2;
    }
    // With 500 pixels for a side of 800, an offset of 400 becomes 300, where the side's far end
    // meets the area's.
    offset = std::clamp(offset, 0, shown - extent);
    return start - offset;
}

int toolbar(const Space& space) { return space.pinned ? 0 : native::scale_at(toolbar_height, space.dpi); }

RECT fitted(const Space& space, std::uint32_t image_width, std::uint32_t image_height) {
    return fit(space.width, space.height, space.dpi, image_width, image_height, space.pinned);
}

bool fitted_here(const Space& space, std::uint32_t image_width, std::uint32_t image_height, const Zoom& zoom) {
    if (space.pinned || zoom.fit == Fit::window) return true;
    if (zoom.fit == Fit::none) return false;
    // Fit::shrink takes the fitted size only if it does not enlarge: an image 200 wide that fits
    // at 400 gives false, and arrange shows it at scale 1.
    const RECT r = fitted(space, image_width, image_height);
    return static_cast<std::uint32_t>(width_of(r)) <= image_width &&
           static_cast<std::uint32_t>(height_of(r)) <= image_height;
}

}  // namespace

Frame arrange(const Space& space, std::uint32_t image_width, std::uint32_t image_height, const Zoom& zoom) {
    const int top = toolbar(space);
    Frame frame;
    if (fitted_here(space, image_width, image_height, zoom)) {
        frame.image = fitted(space, image_width, image_height);
        frame.area = RECT{0, top, std::max(space.width, 1), std::max(space.height, top + 1)};
        return frame;
    }
    const double scale = zoom.fit == Fit::shrink ? 1.0 : zoom.scale;
    const int shown_width = displayed(image_width * scale);
    const int shown_height = displayed(image_height * scale);
    // One bar narrows the space for the other side; a second look settles it.
    for (int pass = 0; pass < 2; ++pass) {
        // With 500 by 300 pixels free, a bar of 17 and an image shown at 490 by 400, the first
        // pass asks only for the vertical bar; the second finds 490 > 483 and adds the horizontal
        // one.
        frame.across = shown_width > space.width - (frame.down ? space.bar : 0);
        frame.down = shown_height > space.height - top - (frame.across ? space.bar : 0);
    }
    const int area_width = std::max(space.width - (frame.down ? space.bar : 0), 1);
    const int area_height = std::max(space.height - top - (frame.across ? space.bar : 0), 1);
    frame.area = RECT{0, top, area_width, top + area_height};
    frame.x = zoom.x;
    frame.y = zoom.y;
    const int left = place(0, area_width, shown_width, frame.x);
    const int image_top = place(top, area_height, shown_height, frame.y);
    frame.image = RECT{left, image_top, left + shown_width, image_top + shown_height};
    return frame;
}

Zoom opening(const Space& space, std::uint32_t image_width, std::uint32_t image_height) {
    if (space.pinned) return Zoom{Fit::window};
    const int gap = native::scale_at(margin, space.dpi);
    const int available = std::max(space.width - 2 * gap, 1);
    // An image that fitting would leave under half the available width opens at that width
    // instead, but never enlarged. With 1000 across, a gap of 10 and a bar of 17, an image 2000
    // wide gets (1000 - 17 - 20) / 2000 = 0.4815.
    if (image_width > 0 && width_of(fitted(space, image_width, image_height)) * 2 < available) {
        const double across = static_cast<double>(std::max(space.width - space.bar - 2 * gap, 1)) / image_width;
        return Zoom{Fit::none, std::min(across, 1.0)};
    }
    return Zoom{Fit::shrink};
}

double shown_scale(const Frame& frame, std::uint32_t image_width) {
    return image_width == 0 ? 1.0 : static_cast<double>(width_of(frame.image)) / image_width;
}

double stepped(double scale, int steps) {
    // A scale a hair from a step (a fit that came out at 100 %) counts as that step.
    constexpr double slack = 1e-6;
    // Stepping up from 0.9999999 passes over a step of 1.0; beyond the last step the scale stays
    // as it is.
    for (; steps > 0; --steps) {
        const double* next = std::find_if(std::begin(zoom_steps), std::end(zoom_steps),
                                          [&](double s) { return s > scale * (1 + slack); });
        if (next == std::end(zoom_steps)) break;
        scale = *next;
    }
    for (; steps < 0; ++steps) {
        // base() points one past the match, hence below - 1; at the beginning it means that no
        // smaller step exists.
        const double* below = std::find_if(std::rbegin(zoom_steps), std::rend(zoom_steps), [&](double s) {
                                  return s < scale * (1 - slack);
                              }).base();
        if (below == std::begin(zoom_steps)) break;
        scale = *(below - 1);
    }
    return scale;
}

Zoom zoomed(const Space& space, std::uint32_t image_width, std::uint32_t image_height, const Frame& now, double scale,
            POINT anchor) {
    const double x = std::clamp<LONG>(anchor.x, now.area.left, now.area.right - 1);
    const double y = std::clamp<LONG>(anchor.y, now.area.top, now.area.bottom - 1);
    const double across = std::clamp((x - now.image.left) / width_of(now.image), 0.0, 1.0);
    const double down = std::clamp((y - now.image.top) / height_of(now.image), 0.0, 1.0);
    Zoom next{Fit::none, scale};
    // Arranged with zero offsets just to learn the new size and area. If an image 400 wide at left
    // 0 doubles under an anchor at 100, across is 0.25 and the offset becomes 0.25 * 800 - 100 =
    // 100.
    const Frame then = arrange(space, image_width, image_height, next);
    // The scrolled offset that puts the same fraction of the image under the anchor again.
    next.x = static_cast<int>(std::lround(then.area.left + across * width_of(then.image) - x));
    next.y = static_cast<int>(std::lround(then.area.top + down * height_of(then.image) - y));
    // Arranging again pulls the offsets into range, so the returned Zoom holds what will be shown.
    const Frame settled = arrange(space, image_width, image_height, next);
    next.x = settled.x;
    next.y = settled.y;
    return next;
}

Zoom scrolled(const Zoom& zoom, const Frame& now, int dx, int dy) {
    if (zoom.fit != Fit::none) return zoom;
    Zoom next = zoom;
    // Counts from the frame's offsets, already in range, so scrolling past an end does not pile
    // up: if arrange pulled 320 back to 300, a move of -10 gives 290.
    next.x = now.x + dx;
    next.y = now.y + dy;
    return next;
}

}  // namespace editor
