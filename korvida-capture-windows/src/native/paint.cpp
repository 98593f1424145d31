/*
 * Ties BeginPaint and EndPaint to the lifetime of a local object, around the caller's drawing
 * step.
 */
#include "native/paint.hpp"

namespace native {

namespace {

class PaintCycle {
public:
    explicit PaintCycle(HWND window) : window_(window), dc_(BeginPaint(window, &state_)) {}
    ~PaintCycle() { EndPaint(window_, &state_); }
    PaintCycle(const PaintCycle&) = delete;
    PaintCycle& operator=(const PaintCycle&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    // Must stay declared before dc_: BeginPaint fills it while dc_ is being initialised.
    PAINTSTRUCT state_{};
    HDC dc_;
};

}  // namespace

void paint(HWND window, const std::function<void(HDC)>& step) {
    const PaintCycle cycle(window);
    step(cycle.dc());
}

}  // namespace native
