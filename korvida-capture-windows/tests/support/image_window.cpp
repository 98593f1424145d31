/*
 * Shows images of known pixels in plain windows, so that a capture can be compared with what was
 * put on the screen. Each ImageWindow owns its image and stores a pointer to it in the window's
 * user data, where the window procedure finds it for painting and printing alike. A window belongs
 * to the thread that made it, and that thread has to dispatch messages for it to answer others.
 * on_worker does this while the work runs on a second thread.
 */
#include "image_window.hpp"

#include "images.hpp"
#include "pump.hpp"

#include "native/handles.hpp"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace test_support {

namespace {

constexpr wchar_t window_class[] = L"KorvidaTestImageWindow";

void draw(HWND window, HDC dc) {
    const auto* shown = reinterpret_cast<const image::Image*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages can arrive during creation, before the constructor has stored the pointer; there is
    // nothing to draw then.
    if (!shown) return;
    // A 32-bit DIB wants blue, green, red and a fourth byte, so red and blue change places. The
    // image's alpha is dropped in favour of 255. Rows of four-byte pixels need no padding.
    std::vector<std::uint8_t> bgra(shown->pixels.size());
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
        bgra[i] = shown->pixels[i + 2];
        bgra[i + 1] = shown->pixels[i + 1];
        bgra[i + 2] = shown->pixels[i];
        bgra[i + 3] = 255;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(shown->width);
    // A negative height marks the rows as running from the top down, as the image stores them; a
    // positive one would show it upside down.
    info.bmiHeader.biHeight = -static_cast<LONG>(shown->height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, shown->width, shown->height, 0, 0, 0, shown->height, bgra.data(), &info,
                      DIB_RGB_COLORS);
}

// A whole-window print puts the client area at its place inside the frame, as Windows' own
// rendering does; Wine's default WM_PRINT would draw it at the window's top-left corner.
void print(HWND window, HDC dc, LPARAM flags) {
    DefWindowProcW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags & ~static_cast<LPARAM>(PRF_CLIENT));
    // Without PRF_CLIENT the caller asked for the frame alone, which is now drawn.
    if (!(flags & PRF_CLIENT)) return;
    RECT outer{};
    GetWindowRect(window, &outer);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    POINT previous{};
    // Shifts drawing by the width of the frame: with the window's left edge at 100 and its client
    // area starting at 108 on the screen, the image moves 8 to the right. For a popup without a
    // border the shift is zero.
    OffsetViewportOrgEx(dc, origin.x - outer.left, origin.y - outer.top, &previous);
    draw(window, dc);
    // The device context belongs to the caller, so its origin is put back.
    SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it the system would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        draw(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINT:
        print(window, reinterpret_cast<HDC>(wparam), lparam);
        return 0;
    case WM_PRINTCLIENT:
        draw(window, reinterpret_cast<HDC>(wparam));
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, so nothing is filled in before the image is drawn.
        return 1;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void register_class() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = window_class;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc);  // a second registration fails harmlessly
}

}  // namespace

// Steps of 37 and 11 in red, and likewise in the other channels, wrap at 256 without making
// neighbours equal: (0, 0) is 255, 0, 0, (1, 0) is 218, 53, 29 and (0, 1) is 244, 17, 71.
image::Image pattern(std::uint32_t width, std::uint32_t height) {
    return generate(width, height, [](std::uint32_t x, std::uint32_t y) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(255 - 37 * x - 11 * y),
                                           static_cast<std::uint8_t>(53 * x + 17 * y),
                                           static_cast<std::uint8_t>(29 * x + 71 * y), 255};
    });
}

image::Image solid(std::uint32_t width, std::uint32_t height, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    image::Image result = image::blank(width, height);
    for (std::size_t i = 0; i < result.pixels.size(); i += 4) {
        result.pixels[i] = red;
        result.pixels[i + 1] = green;
        result.pixels[i + 2] = blue;
        result.pixels[i + 3] = 255;
    }
    return result;
}

ImageWindow::ImageWindow(const RECT& rect, image::Image shown, DWORD style, DWORD ex_style) : shown_(std::move(shown)) {
    register_class();
    RECT outer = rect;
    window_ = CreateWindowExW(ex_style | WS_EX_NOACTIVATE, window_class, L"Korvida test image", style, outer.left,
                              outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) throw std::runtime_error("CreateWindowExW failed");
    // Stored before the window is shown, because showing it brings the first paint. The address is
    // that of a member, so the object must stay where it is, which the deleted copy operations
    // ensure.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&shown_));
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    pump(std::chrono::milliseconds(50));
}

// Members are destroyed after this body, so the window is gone before the image it points to.
ImageWindow::~ImageWindow() { close(); }

RECT ImageWindow::client_on_screen() const {
    RECT client{};
    GetClientRect(window_, &client);
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height to add
    // to the origin.
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Clearing the handle makes a second call, such as the destructor's, do nothing.
void ImageWindow::close() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

// The timeout limits the pumping but does not stop the work: the join still waits for the thread
// to end, and only then is lateness thrown. The join must come before any exit, as the thread uses
// this call's locals. An exception that leaves work ends the process, so failures have to be
// recorded inside it.
void on_worker(const std::function<void()>& work, std::chrono::milliseconds timeout) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        const native::ComScope com(COINIT_MULTITHREADED);
        work();
        done = true;
    });
    const bool finished = pump_until([&] { return done.load(); }, timeout);
    worker.join();
    if (!finished) throw std::runtime_error("the worker did not finish in time");
}

}  // namespace test_support
