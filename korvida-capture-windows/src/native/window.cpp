#include "native/controls.hpp"

#include "native/text.hpp"

#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace native {

UINT dpi(HWND window) {
    return std::max<UINT>(GetDpiForWindow(window), 96);
}

int scale_at(int value, UINT dpi) {
    const long long d = std::max<UINT>(dpi, 96);
    return static_cast<int>((value * d + 48) / 96);
}

int scale(HWND window, int value) {
    return scale_at(value, dpi(window));
}

HFONT font(HWND window, int size, bool bold) {
    return CreateFontW(-scale(window, size), 0, 0, 0, bold ? FW_SEMIBOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, 0,
                       L"Segoe UI");
}

HWND child(HWND parent, std::string_view class_name, std::string_view text, int id, DWORD style, HFONT font) {
    const HWND control = CreateWindowExW(
        0, w(class_name).c_str(), w(text).c_str(), style | WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id & 0xFFFF)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HWND window(std::string_view class_name, std::string_view title, DWORD style, DWORD ex_style,
            const RECT& rect, HWND parent) {
    return CreateWindowExW(ex_style, w(class_name).c_str(), w(title).c_str(), style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

bool register_class(std::string_view class_name, WNDPROC procedure, LPCWSTR cursor) {
    const std::wstring name = w(class_name);
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = icon();
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = name.c_str();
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

RECT client(HWND window) {
    RECT rect{};
    if (!GetClientRect(window, &rect)) return RECT{};
    return rect;
}

void refresh(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

void set_text(HWND window, std::string_view text) {
    SetWindowTextW(window, w(text).c_str());
}

std::string text(HWND window) {
    const int length = std::max(GetWindowTextLengthW(window), 0);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    return utf8(std::wstring_view(buffer.data(), static_cast<std::size_t>(std::max(copied, 0))));
}

std::expected<void, std::string> open_path(HWND owner, std::string_view path) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", w(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return {};
    return std::unexpected("Windows Shell (" + std::to_string(result) + ")");
}

}  // namespace native
