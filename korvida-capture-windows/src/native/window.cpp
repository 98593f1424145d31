/*
 * Wraps window creation, class registration, placement and text access so that callers can pass
 * UTF-8 and plain rectangles. Strings are converted for the duration of each Windows call, and
 * rectangles given by their edges are turned into the position and size that Windows expects. Only
 * control placement scales its coordinates; the rectangle helpers pass pixels through as they are.
 */
#include "native/window.hpp"

#include "native/dpi.hpp"
#include "native/text.hpp"

#include <algorithm>
#include <vector>

namespace native {

HWND child(HWND parent, std::string_view class_name, std::string_view text, int id, DWORD style, HFONT font) {
    // For a child window the menu parameter carries the control id. It is cut to 16 bits, the
    // width in which WM_COMMAND reports it back.
    const HWND control =
        CreateWindowExW(0, w(class_name).c_str(), w(text).c_str(), style | WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id & 0xFFFF)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND window(std::string_view class_name, std::string_view title, DWORD style, DWORD ex_style, const RECT& rect,
            HWND parent) {
    return CreateWindowExW(ex_style, w(class_name).c_str(), w(title).c_str(), style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

bool register_class(std::string_view class_name, WNDPROC procedure, LPCWSTR cursor, UINT extra_style) {
    const std::wstring name = w(class_name);
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | extra_style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = icon();
    wc.hCursor = LoadCursorW(nullptr, cursor);
    // A class brush may be a system colour index plus one; the added one keeps index 0 distinct
    // from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = name.c_str();
    // GetLastError has to be read straight after the failed call, before another call can replace
    // it.
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HICON icon() {
    if (HICON own = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))) return own;
    return LoadIconW(nullptr, IDI_APPLICATION);
}

void position(HWND parent, int id, int x, int y, int width, int height) {
    MoveWindow(GetDlgItem(parent, id), scale(parent, x), scale(parent, y), scale(parent, std::max(width, 1)),
               scale(parent, std::max(height, 1)), TRUE);
}

void move_to(HWND window, const RECT& rect) {
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The casts to short restore the sign: an LPARAM of 0x0005FFFF gives (-1, 5), not (65535, 5).
POINT point_of(LPARAM lparam) { return POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}; }

RECT client(HWND window) {
    RECT rect{};
    if (!GetClientRect(window, &rect)) return RECT{};
    return rect;
}

void refresh(HWND window) { InvalidateRect(window, nullptr, FALSE); }

void set_text(HWND window, std::string_view text) { SetWindowTextW(window, w(text).c_str()); }

std::string text(HWND window) {
    const int length = std::max(GetWindowTextLengthW(window), 0);
    // The reported length excludes the terminator, so the buffer has one unit more.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    // The reported length can exceed the real text, so the result is cut to the count actually
    // copied.
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    return utf8(std::wstring_view(buffer.data(), static_cast<std::size_t>(std::max(copied, 0))));
}

}  // namespace native
