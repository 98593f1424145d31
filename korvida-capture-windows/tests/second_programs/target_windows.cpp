// A second process with windows of known properties, for the window-target filters: the program
// never targets its own windows, so the candidates must belong to someone else. Closes itself
// after a minute in case the test that started it dies.
#include <windows.h>

namespace {

HWND make(const wchar_t* title, DWORD style, int x, int y, int width, int height) {
    return CreateWindowExW(0, L"KorvidaTargetHelper", title, style, x, y, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int main() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = L"KorvidaTargetHelper";
    RegisterClassW(&wc);

    const DWORD popup = WS_POPUP | WS_VISIBLE;
    make(L"target nine", popup, 40, 40, 9, 9);
    make(L"target eight wide", popup, 60, 40, 8, 20);
    make(L"target eight high", popup, 80, 40, 20, 8);
    make(L"", popup, 100, 40, 100, 100);
    make(L"target hidden", WS_POPUP, 220, 40, 100, 100);
    const HWND minimised = make(L"target minimised", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 340, 40, 200, 150);
    ShowWindow(minimised, SW_MINIMIZE);
    make(L"target big", popup, 600, 300, 200, 150);
    // For the window pick: one window alone, and one lying over a corner of "target big" (created
    // later, so above it).
    make(L"target alone", popup, 900, 600, 120, 80);
    make(L"target cover", popup, 750, 400, 100, 100);

    SetTimer(nullptr, 0, 60000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) break;
        DispatchMessageW(&msg);
    }
    return 0;
}
