/*
 * Shows a running scrolling capture on screen: a ring around the area and a label with the row
 * count, both painted by one popup window. show_scroll_frame works out the layout, cuts the
 * window's region to the ring and the label, and stores it all in FRAME before the window is
 * shown, because on_paint reads everything it draws from there. set_scroll_rows changes the stored
 * count and asks for a repaint; hide_scroll_frame empties FRAME and lets the window go. FRAME is
 * thread-local, so these calls must come from the thread that showed the frame.
 */
#include "capture/scroll_frame.hpp"

#include "capture/overlay_paint.hpp"
#include "capture/texts.hpp"
#include "desktop/geometry.hpp"
#include "native/cell.hpp"
#include "native/dpi.hpp"
#include "native/draw.hpp"
#include "native/font.hpp"
#include "native/handles.hpp"
#include "native/paint.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace capture {

namespace {

constexpr const char* frame_class = "Korvida.ScrollFrame";
// Sizes in units at 96 DPI, as the overlay's label: one pixel of each frame colour.
constexpr int border_units = 2;
constexpr int label_width_units = 230;
constexpr int label_height_units = 26;
constexpr int label_font_size = 15;
constexpr int label_inset = 9;

struct Frame {
    native::Window window;
    native::Font font;
    RECT area{};
    FrameLayout layout;
    std::uint32_t rows = 0;
};

thread_local native::Cell<std::optional<Frame>> FRAME;

RECT offset(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Moves each side outwards by the given amount: {10, 10, 50, 40} by 2 becomes {8, 8, 52, 42}.
RECT inflate(const RECT& r, LONG by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

void on_paint(HWND window) {
    native::paint(window, [&](HDC dc) {
        FRAME.with([&](const std::optional<Frame>& f) {
            if (!f) return;
            // The stored rectangles are in screen pixels, while painting starts at the window's
            // corner. With an area at (100, 200), a border of 2 and a 26-pixel label above, the
            // window starts at (98, 172), so the area lies at (2, 28) in it.
            const LONG x = f->layout.window.left, y = f->layout.window.top;
            const RECT area = offset(f->area, -x, -y);
            // The region leaves only the ring and the label to paint.
            native::fill(dc, offset(f->layout.window, -x, -y), frame_outer);
            // Drawn after the fill, which would otherwise cover it.
            native::outline(dc, inflate(area, 1), frame_inner);
            if (IsRectEmpty(&f->layout.label)) return;
            const RECT box = offset(f->layout.label, -x, -y);
            native::fill(dc, box, label_fill);
            native::label(dc, rows_label(f->rows),
                          RECT{box.left + label_inset, box.top, box.right - label_inset, box.bottom}, label_ink,
                          f->font, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        });
    });
}

LRESULT CALLBACK frame_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    // Reports the background as erased: on_paint fills the whole window itself, so erasing first
    // would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        on_paint(window);
        return 0;
    // The pointer goes through to whatever is under the ring, as if the frame were not there.
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// The ring and the label, in the window's own coordinates.
native::GdiObject<HRGN> region_of(const RECT& area, const FrameLayout& layout, int border) {
    const LONG x = layout.window.left, y = layout.window.top;
    const RECT inner = offset(area, -x, -y);
    const RECT outer = inflate(inner, border);
    native::GdiObject<HRGN> ring(CreateRectRgnIndirect(&outer));
    const native::GdiObject<HRGN> hole(CreateRectRgnIndirect(&inner));
    // Cutting the area out of the outer rectangle leaves the ring. The label is added afterwards
    // and lies outside the ring, so it cannot cover the area again.
    CombineRgn(ring.get(), ring.get(), hole.get(), RGN_DIFF);
    if (!IsRectEmpty(&layout.label)) {
        const RECT box = offset(layout.label, -x, -y);
        const native::GdiObject<HRGN> label(CreateRectRgnIndirect(&box));
        CombineRgn(ring.get(), ring.get(), label.get(), RGN_OR);
    }
    return ring;
}

}  // namespace

FrameLayout frame_layout(const RECT& area, const RECT& screen, int border, int label_width, int label_height) {
    const RECT ring = inflate(area, border);
    RECT label{};
    // A label wider than the screen is cut to it, so the clamp below always finds a position that
    // fits.
    const LONG width = std::min<LONG>(label_width, screen.right - screen.left);
    // On a screen from 0 to 1920 with a 230-pixel label, a ring starting at 1800 puts the label at
    // 1690, and one starting at -2 puts it at 0.
    const LONG left = std::max<LONG>(screen.left, std::min<LONG>(ring.left, screen.right - width));
    // With the screen's top at 0, a ring top of -2 and a height of 26 give -28, so the space below
    // is tried instead.
    if (ring.top - label_height >= screen.top) {
        label = RECT{left, ring.top - label_height, left + width, ring.top};
    } else if (ring.bottom + label_height <= screen.bottom) {
        label = RECT{left, ring.bottom, left + width, ring.bottom + label_height};
    }
    RECT window = ring;
    if (!IsRectEmpty(&label)) UnionRect(&window, &ring, &label);
    return {window, label};
}

std::string rows_label(std::uint32_t rows) {
    return std::string(native::tr(texts::rows_collected)) + " " + std::to_string(rows);
}

void show_scroll_frame(const RECT& area, std::uint32_t rows) {
    hide_scroll_frame();
    if (!native::register_class(frame_class, frame_proc, IDC_ARROW)) return;
    const UINT dpi = GetDpiForSystem();
    const int border = native::scale_at(border_units, dpi);
    const FrameLayout layout =
        frame_layout(area, desktop::virtual_rect(), border, native::scale_at(label_width_units, dpi),
                     native::scale_at(label_height_units, dpi));
    // Created without WS_VISIBLE, so the region is in place before anything appears.
    // WS_EX_NOACTIVATE leaves the focus with the application being scrolled.
    native::Window window(native::window(frame_class, "", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                         layout.window, nullptr));
    if (!window) return;
    native::GdiObject<HRGN> region = region_of(area, layout, border);
    // The window owns its region from here on.
    if (SetWindowRgn(window.get(), region.get(), FALSE)) region.release();
    native::Font font = native::font(window.get(), label_font_size, true);
    const HWND handle = window.get();
    // Must be set before UpdateWindow, which sends WM_PAINT at once; on_paint draws nothing while
    // FRAME is empty. The handle was copied above because the window is moved from here.
    FRAME.set(Frame{std::move(window), std::move(font), area, layout, rows});
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    UpdateWindow(handle);
}

void set_scroll_rows(std::uint32_t rows) {
    // The handle is passed out so that the refresh runs after the access to FRAME has ended, as
    // on_paint enters FRAME itself.
    const HWND window = FRAME.with([&](std::optional<Frame>& f) -> HWND {
        if (!f || f->rows == rows) return nullptr;
        f->rows = rows;
        return f->window.get();
    });
    if (window) native::refresh(window);
}

void hide_scroll_frame() {
    // Emptied before the window is destroyed, so messages sent during its destruction find no
    // frame.
    std::optional<Frame> taken = FRAME.take();
    taken.reset();
}

HWND scroll_frame_window() {
    return FRAME.with([](const std::optional<Frame>& f) { return f ? f->window.get() : nullptr; });
}

}  // namespace capture
