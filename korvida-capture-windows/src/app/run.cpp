#include "app/run.hpp"

#include "app/main_window.hpp"
#include "app/setting_notice.hpp"
#include "desktop/geometry.hpp"
#include "editor/shortcut.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "shell/worker.hpp"
#include "storage/config.hpp"
#include "storage/leftovers.hpp"

namespace app {

namespace {

// A second start hands over to the running copy; nothing is passed to it.
bool activate_running_copy() {
    const HWND running = FindWindowW(native::w(main_class).c_str(), nullptr);
    if (!running) return false;
    ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    return true;
}

// Only now, before the main window exists, can no save of ours be running; a file that someone
// holds open stays anyway. Decoding a finished leftover needs the thread's COM.
void recover_interrupted_saves() {
    if (const auto folder = storage::folder()) storage::recover(*folder);
}

}  // namespace

RECT initial_rect(const RECT& monitor, UINT system_dpi) {
    return desktop::centred(monitor, static_cast<LONG>(system_dpi * 530 / 96),
                            static_cast<LONG>(system_dpi * 500 / 96));
}

void dispatch(MSG& message, HWND main) {
    if (editor::shortcut(message)) return;
    if (main && GetAncestor(message.hwnd, GA_ROOT) == main && IsDialogMessageW(main, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void run() {
    if (activate_running_copy()) return;
    // Once for the main thread, which owns every window: the file dialogs need a single-threaded
    // apartment, and the image codecs and the clipboard run in whatever the thread has.
    const native::ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    recover_interrupted_saves();

    // The system DPI, not the monitor's, sizes the first window; WM_DPICHANGED corrects it later.
    const HWND main = open_main_window(initial_rect(desktop::monitor_at_cursor(), GetDpiForSystem()));
    if (!main) return;
    ShowWindow(main, SW_SHOW);
    tell_refused_setting();

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message, main);
    // Closing waited for the captures' files; their clipboard copies get a moment to finish.
    wait_for_workers(std::chrono::seconds(5));
}

}  // namespace app
