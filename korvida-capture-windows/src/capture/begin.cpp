#include "capture/begin.hpp"

#include "app/shell/jobs.hpp"
#include "app/shell/main.hpp"
#include "app/shell/services.hpp"
#include "capture/overlay.hpp"
#include "capture/selection.hpp"
#include "desktop/geometry.hpp"
#include "native/cell.hpp"

#include <windows.h>
#include <dwmapi.h>

#include <optional>

namespace capture {

namespace {

// The mode waiting for its grab timer.
thread_local native::Cell<std::optional<Mode>> PENDING;

// Long enough for the hidden main window to leave the composed screen before the grab.
constexpr UINT hide_delay_ms = 180;

}  // namespace

void begin(Mode mode) {
    if (scrolling() || selecting() || PENDING.get()) return;
    PENDING.set(mode);
    const HWND main = app::main_hwnd();
    ShowWindow(main, SW_HIDE);
    SetTimer(main, grab_timer, hide_delay_ms, nullptr);
}

void next() {
    KillTimer(app::main_hwnd(), grab_timer);
    DwmFlush();
    const std::optional<Mode> mode = PENDING.take();
    if (!mode) return;
    if (*mode == Mode::screen) {
        app::captured(app::services().grab(desktop::monitor_at_cursor()));
        return;
    }
    open_overlay(*mode);
}

}  // namespace capture
