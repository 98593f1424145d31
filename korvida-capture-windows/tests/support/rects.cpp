#include "rects.hpp"

namespace test_support {

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT window_rect(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return RECT{};
    return r;
}

std::string show(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

}  // namespace test_support

namespace native {

std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << "{" << place.id << ", " << place.x << ", " << place.y << ", " << place.width << ", " << place.height
               << "}";
}

}  // namespace native
