// Stands in for another program that keeps the clipboard open: opens it with a hidden window of
// its own (under Wine a clipboard opened without a window does not lock others out), signals the
// first named event, and lets go when the second is signalled (or after 30 s at the latest).
// Usage: clipboard_holder <held-event-name> <release-event-name>

#include "native/handles.hpp"

#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const native::Handle held(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]));
    const native::Handle release(OpenEventA(SYNCHRONIZE, FALSE, argv[2]));
    if (!held.valid() || !release.valid()) return 3;
    const HWND window = CreateWindowExA(0, "STATIC", "clipboard holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    if (!window) return 4;
    int code = 5;
    if (OpenClipboard(window)) {
        SetEvent(held);
        code = WaitForSingleObject(release, 30000) == WAIT_OBJECT_0 ? 0 : 6;
        CloseClipboard();
    }
    DestroyWindow(window);
    return code;
}
