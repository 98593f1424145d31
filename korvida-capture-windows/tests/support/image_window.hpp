#pragma once
// Test windows of known pixels on the real (Xvfb) screen.

#include "image/image.hpp"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace test_support {

// An opaque image whose every pixel differs from its neighbours in red, green and blue, with
// pixel (0, 0) pure red (255, 0, 0): a swapped channel, a shifted row or a lost column all show.
image::Image pattern(std::uint32_t width, std::uint32_t height);

// An opaque image of one colour.
image::Image solid(std::uint32_t width, std::uint32_t height, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// A top-level window at a screen rectangle whose client area shows an image 1:1, both when it
// paints itself and when it is asked to print (WM_PRINTCLIENT). The image is drawn with
// SetDIBitsToDevice from bytes converted here, independently of the code under test. Shown
// without activation; destroyed with the object unless close() destroyed it first.
class ImageWindow {
public:
    // style WS_POPUP gives a client area equal to rect; any other style puts rect around a frame.
    ImageWindow(const RECT& rect, image::Image shown, DWORD style = WS_POPUP, DWORD ex_style = 0);
    ~ImageWindow();
    ImageWindow(const ImageWindow&) = delete;
    ImageWindow& operator=(const ImageWindow&) = delete;

    HWND handle() const { return window_; }
    // The client area in screen coordinates.
    RECT client_on_screen() const;
    void close();

private:
    image::Image shown_;
    HWND window_ = nullptr;
};

// Runs work on a second thread while this thread dispatches its messages (a window of this
// thread can then answer the worker's cross-thread messages, as PrintWindow needs). Like the
// program's workers, the thread initialises multithreaded COM first.
void on_worker(const std::function<void()>& work, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace test_support
