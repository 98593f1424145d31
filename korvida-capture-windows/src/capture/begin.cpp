#include "capture/begin.hpp"

#include "capture/jobs.hpp"
#include "capture/overlay.hpp"
#include "capture/selection.hpp"
#include "desktop/geometry.hpp"
#include "native/cell.hpp"
#include "native/spare.hpp"
#include "shell/main.hpp"
#include "shell/services.hpp"

#include <windows.h>
#include <dwmapi.h>

#include <cstddef>
#include <optional>

namespace capture {

namespace {

// The mode waiting for its grab timer.
thread_local native::Cell<std::optional<Mode>> PENDING;

// Long enough for the hidden main window to leave the composed screen before the grab.
constexpr UINT hide_delay_ms = 180;

// The grab needs one screen-sized image, and the overlay a second copy in GDI's byte order; they
// are made while the main window leaves the screen (see native/spare.hpp).
void prepare_buffers(Mode mode) {
    const RECT area = mode == Mode::screen ? desktop::monitor_at_cursor() : desktop::virtual_rect();
    const auto pixels =
        static_cast<std::size_t>(area.right - area.left) * static_cast<std::size_t>(area.bottom - area.top);
    native::prepare_buffers(pixels * 4, mode == Mode::screen ? 1 : 2);
}

}  // namespace

void begin(Mode mode) {
    if (scrolling() || selecting() || PENDING.get()) return;
    PENDING.set(mode);
    // The delay runs from the request: under Wine hiding a window takes tens of milliseconds,
    // which would otherwise come on top of it.
    const HWND main = app::main_hwnd();
    SetTimer(main, grab_timer, hide_delay_ms, nullptr);
    app::hide_for_capture();
    prepare_buffers(mode);
    if (mode != Mode::screen) prepare_overlay();
}

void next() {
    KillTimer(app::main_hwnd(), grab_timer);
    DwmFlush();
    const std::optional<Mode> mode = PENDING.take();
    if (!mode) return;
    if (*mode == Mode::screen) {
        captured(app::services().grab(desktop::monitor_at_cursor()));
        return;
    }
    open_overlay(*mode);
}

}  // namespace capture
