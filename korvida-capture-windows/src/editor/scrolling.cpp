#include "editor/scrolling.hpp"

#include "editor/layout.hpp"
#include "editor/paint.hpp"
#include "editor/state.hpp"
#include "editor/view.hpp"
#include "editor/zoom.hpp"
#include "native/dpi.hpp"
#include "native/handles.hpp"
#include "native/window.hpp"

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace editor {

namespace {

// One wheel notch or scroll bar arrow moves this many units per line the system asks for.
constexpr int line_units = 20;

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

struct Change {
    Frame before;
    Frame after;
    double scale = 1;
    bool dragging = false;
};

using Next = std::function<Zoom(const Zoom&, const Frame&, const Space&, std::uint32_t, std::uint32_t)>;

// Applies next to the window's zoom and keeps the scrolled position within the image. Nothing for
// a pinned window or one without an editor.
std::optional<Change> change_zoom(HWND window, const Next& next) {
    const auto changed = with(window, [&](Editor& editor) -> std::optional<Change> {
        if (editor.pinned) return std::nullopt;
        const image::Image& image = *editor.document.current.image;
        const Space here = space(window, false);
        Change c;
        c.before = arrange(here, image.width, image.height, editor.zoom);
        editor.zoom = next(editor.zoom, c.before, here, image.width, image.height);
        c.after = arrange(here, image.width, image.height, editor.zoom);
        editor.zoom.x = c.after.x;
        editor.zoom.y = c.after.y;
        c.scale = shown_scale(c.after, image.width);
        c.dragging = !editor.drag.empty();
        return c;
    });
    return changed ? *changed : std::nullopt;
}

// Whether a bar already holds these values. Told them again with redraw on, a bar redraws itself
// all the same, and under Wine a themed bar's redraw takes a millisecond or more.
bool holds(HWND bar, const SCROLLINFO& values) {
    SCROLLINFO now{};
    now.cbSize = sizeof now;
    now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    return GetScrollInfo(bar, SB_CTL, &now) && now.nMin == values.nMin && now.nMax == values.nMax &&
           now.nPage == values.nPage && now.nPos == values.nPos;
}

// Only what changed is touched: a wheel notch moves one bar's thumb, and moving, showing,
// retitling or setting a control each time repaints it and made a notch several times slower.
void place_bar(HWND window, int id, bool shown, const RECT& place, int extent, int page, int position) {
    const HWND bar = GetDlgItem(window, id);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, extent - 1, static_cast<UINT>(page), position, 0};
    if (!holds(bar, info)) SetScrollInfo(bar, SB_CTL, &info, shown);
    RECT now{};
    GetWindowRect(bar, &now);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&now), 2);
    if (!EqualRect(&now, &place)) MoveWindow(bar, place.left, place.top, width_of(place), height_of(place), TRUE);
    if ((IsWindowVisible(bar) != FALSE) != shown) ShowWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
}

// The bars keep the displayed size and the scrolled position even while hidden, so that another
// process can tell where the image is.
void show_controls(HWND window, const Frame& frame, double scale) {
    const RECT& a = frame.area;
    const int bar = GetSystemMetricsForDpi(SM_CXVSCROLL, native::dpi(window));
    place_bar(window, control::scroll_across, frame.across, RECT{a.left, a.bottom, a.right, a.bottom + bar},
              width_of(frame.image), width_of(a), frame.x);
    place_bar(window, control::scroll_down, frame.down, RECT{a.right, a.top, a.right + bar, a.bottom},
              height_of(frame.image), height_of(a), frame.y);
    const HWND level = GetDlgItem(window, control::zoom_level);
    if (const std::string text = zoom_text(scale); native::text(level) != text) native::set_text(level, text);
}

// A pure scroll moves the pixels already on the screen and draws at once only what it uncovered
// (a paint cycle would cost more than the strip); anything else, or a gesture whose preview would
// move with the pixels, repaints the whole window.
void show(HWND window, const Change& c) {
    show_controls(window, c.after, c.scale);
    const bool same_place = EqualRect(&c.before.area, &c.after.area) &&
                            width_of(c.before.image) == width_of(c.after.image) &&
                            height_of(c.before.image) == height_of(c.after.image);
    if (!same_place || c.dragging) {
        native::refresh(window);
        return;
    }
    const int dx = c.after.image.left - c.before.image.left;
    const int dy = c.after.image.top - c.before.image.top;
    if (dx == 0 && dy == 0) return;
    const native::GdiObject<HRGN> uncovered(CreateRectRgn(0, 0, 0, 0));
    if (!uncovered) {
        ScrollWindowEx(window, dx, dy, &c.after.area, &c.after.area, nullptr, nullptr, SW_INVALIDATE);
        return;
    }
    ScrollWindowEx(window, dx, dy, &c.after.area, &c.after.area, uncovered, nullptr, 0);
    draw_now(window, uncovered);
}

void apply(HWND window, const Next& next) {
    if (const auto c = change_zoom(window, next)) show(window, *c);
}

POINT middle(const Frame& frame) {
    return POINT{(frame.area.left + frame.area.right) / 2, (frame.area.top + frame.area.bottom) / 2};
}

void zoom_to(HWND window, double scale, std::optional<POINT> anchor) {
    apply(window, [&](const Zoom&, const Frame& now, const Space& here, std::uint32_t w, std::uint32_t h) {
        return zoomed(here, w, h, now, scale, anchor.value_or(middle(now)));
    });
}

void scroll_by(HWND window, int dx, int dy) {
    apply(window, [&](const Zoom& zoom, const Frame& now, const Space&, std::uint32_t, std::uint32_t) {
        return scrolled(zoom, now, dx, dy);
    });
}

// Pixels one notch scrolls: the system's lines per notch (a page when it asks for pages).
int notch(HWND window, const Frame& frame, bool across) {
    UINT lines = 3;
    SystemParametersInfoW(across ? SPI_GETWHEELSCROLLCHARS : SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int page = across ? width_of(frame.area) : height_of(frame.area);
    if (lines == WHEEL_PAGESCROLL) return page;
    return static_cast<int>(lines) * native::scale(window, line_units);
}

std::optional<Frame> current(HWND window) {
    return with(window, [&](const Editor& editor) { return frame(window, editor); });
}

}  // namespace

void add_zoom_controls(HWND window, HFONT font) {
    for (const auto& [id, style] :
         {std::pair{control::scroll_across, SBS_HORZ}, std::pair{control::scroll_down, SBS_VERT}}) {
        ShowWindow(native::child(window, "SCROLLBAR", "", id, static_cast<DWORD>(style), font), SW_HIDE);
    }
    native::child(window, "STATIC", "", control::zoom_level, SS_RIGHT, font);
}

void settle(HWND window) {
    apply(window, [](const Zoom& zoom, const Frame&, const Space&, std::uint32_t, std::uint32_t) { return zoom; });
}

void fit_to_window(HWND window) {
    apply(window,
          [](const Zoom&, const Frame&, const Space&, std::uint32_t, std::uint32_t) { return Zoom{Fit::window}; });
}

void actual_size(HWND window) { zoom_to(window, 1.0, std::nullopt); }

void zoom_step(HWND window, int steps) {
    apply(window, [&](const Zoom&, const Frame& now, const Space& here, std::uint32_t w, std::uint32_t h) {
        return zoomed(here, w, h, now, stepped(shown_scale(now, w), steps), middle(now));
    });
}

void wheel(HWND window, WPARAM wparam, LPARAM lparam, bool across) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
    const WORD keys = GET_KEYSTATE_WPARAM(wparam);
    if (!across && (keys & MK_CONTROL)) {
        POINT pointer = native::point_of(lparam);
        ScreenToClient(window, &pointer);
        // Fine-grained wheels send parts of a notch; they add up to whole steps.
        apply(window, [&](const Zoom& zoom, const Frame& now, const Space& here, std::uint32_t w, std::uint32_t h) {
            const int turned = zoom.wheel + delta;
            const int steps = turned / WHEEL_DELTA;
            Zoom next = steps == 0 ? zoom : zoomed(here, w, h, now, stepped(shown_scale(now, w), steps), pointer);
            next.wheel = turned - steps * WHEEL_DELTA;
            return next;
        });
        return;
    }
    const auto now = current(window);
    if (!now) return;
    const bool sideways = across || (keys & MK_SHIFT);
    // Turned away from the user (positive) the wheel scrolls up; tilted right, the image moves left.
    const int pixels =
        static_cast<int>(std::lround(static_cast<double>(delta) * notch(window, *now, sideways) / WHEEL_DELTA));
    if (across) {
        scroll_by(window, pixels, 0);
    } else if (sideways) {
        scroll_by(window, -pixels, 0);
    } else {
        scroll_by(window, 0, -pixels);
    }
}

void scroll_bar(HWND window, bool across, int request) {
    const auto now = current(window);
    if (!now) return;
    const int page = across ? width_of(now->area) : height_of(now->area);
    const int at = across ? now->x : now->y;
    const int line = native::scale(window, line_units);
    int to = at;
    switch (request) {
    case SB_LINEUP:
        to = at - line;
        break;
    case SB_LINEDOWN:
        to = at + line;
        break;
    case SB_PAGEUP:
        to = at - page;
        break;
    case SB_PAGEDOWN:
        to = at + page;
        break;
    case SB_TOP:
        to = 0;
        break;
    case SB_BOTTOM:
        to = INT_MAX / 2;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The 32-bit track position: the message's own is 16 bits, too few for a tall capture.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(GetDlgItem(window, across ? control::scroll_across : control::scroll_down), SB_CTL, &info);
        to = info.nTrackPos;
        break;
    }
    default:
        return;
    }
    if (across) {
        scroll_by(window, to - at, 0);
    } else {
        scroll_by(window, 0, to - at);
    }
}

std::string zoom_text(double scale) { return std::to_string(std::lround(scale * 100)) + "%"; }

}  // namespace editor
