#pragma once
// Reading, comparing and printing rectangles and control places in test messages.

#include "native/place.hpp"

#include <windows.h>

#include <ostream>
#include <string>

namespace test_support {

bool same(const RECT& a, const RECT& b);

// The window's rectangle on the screen; all zero when it cannot be read.
RECT window_rect(HWND window);

// "left,top,right,bottom"
std::string show(const RECT& rect);

}  // namespace test_support

namespace native {

// "{id, x, y, width, height}", so that gtest prints a place that differs.
std::ostream& operator<<(std::ostream& out, const Place& place);

}  // namespace native
