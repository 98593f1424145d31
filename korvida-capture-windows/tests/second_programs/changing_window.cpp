// A window of another program whose pixels change ten times a second: every capture that shows
// part of it differs from every other (the soak checks that no two files are the same), and with
// random pixels, which no encoder can pack, a capture of it takes long to save (the kill journey
// needs a save in progress).
//
//   changing_window LEFT TOP WIDTH HEIGHT SECONDS stripes|noise
//
// stripes: every pixel carries the tick number in red and green (so any cut-out tells the tick)
// over 16 bands of blue; the PNG stays small. noise: random pixels. Titled "Changing window";
// prints "shown" once painted and ends after SECONDS, or when it is ended.

#include "script_lines.hpp"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr UINT tick_ms = 100;
constexpr UINT_PTR tick_timer = 1;
constexpr UINT_PTR end_timer = 2;
constexpr int bands = 16;

struct Canvas {
    int width = 0;
    int height = 0;
    bool noise = false;
    std::uint32_t tick = 0;
    std::uint64_t random = 0x9E3779B97F4A7C15ull;
    std::vector<std::uint32_t> bgra;
};

std::uint32_t next_random(Canvas& canvas) {
    canvas.random ^= canvas.random << 13;
    canvas.random ^= canvas.random >> 7;
    canvas.random ^= canvas.random << 17;
    return static_cast<std::uint32_t>(canvas.random);
}

void fill(Canvas& canvas) {
    for (int y = 0; y < canvas.height; ++y) {
        const auto blue = static_cast<std::uint32_t>(y * bands / canvas.height * 255 / (bands - 1));
        const std::uint32_t stripe = ((canvas.tick & 0xFFu) << 16) | (((canvas.tick >> 8) & 0xFFu) << 8) | blue;
        std::uint32_t* row = canvas.bgra.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width);
        for (int x = 0; x < canvas.width; ++x) row[x] = (canvas.noise ? next_random(canvas) : stripe) | 0xFF000000u;
    }
}

Canvas& canvas_of(HWND window) { return *reinterpret_cast<Canvas*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void paint(HWND window, const Canvas& canvas) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = canvas.width;
    info.bmiHeader.biHeight = -canvas.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(canvas.width), static_cast<DWORD>(canvas.height), 0, 0, 0,
                      static_cast<UINT>(canvas.height), canvas.bgra.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &ps);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_PAINT:
        paint(window, canvas_of(window));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wparam == end_timer) {
            DestroyWindow(window);
            return 0;
        }
        ++canvas_of(window).tick;
        fill(canvas_of(window));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND open_window(int left, int top, Canvas& canvas) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"KorvidaTestChangingWindow";
    if (!RegisterClassW(&wc)) return nullptr;
    // An application window, like the other test scenes: the window manager stacks it below the
    // program's windows started after it.
    return CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, L"Changing window", WS_POPUP, left, top, canvas.width,
                           canvas.height, nullptr, nullptr, wc.hInstance, &canvas);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 7 ? argv[6] : "";
    if (mode != "stripes" && mode != "noise") {
        std::fputs("usage: changing_window LEFT TOP WIDTH HEIGHT SECONDS stripes|noise\n", stderr);
        return 2;
    }
    Canvas canvas;
    canvas.width = std::atoi(argv[3]);
    canvas.height = std::atoi(argv[4]);
    const int seconds = std::atoi(argv[5]);
    if (canvas.width <= 0 || canvas.height <= 0 || seconds <= 0) return 2;
    canvas.noise = mode == "noise";
    canvas.bgra.resize(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height));
    fill(canvas);
    const HWND window = open_window(std::atoi(argv[1]), std::atoi(argv[2]), canvas);
    if (!window) return 3;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    SetTimer(window, tick_timer, tick_ms, nullptr);
    SetTimer(window, end_timer, static_cast<UINT>(seconds) * 1000u, nullptr);
    test_support::plain_line_feeds();
    test_support::say("shown");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
