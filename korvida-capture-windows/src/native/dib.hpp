#pragma once
// The one bitmap layout the program exchanges with GDI.

#include <windows.h>

namespace native {

// A 32-bit, uncompressed DIB with top-down rows (negative height): its memory is exactly width x
// height pixels of blue, green, red and a fourth byte, one row after another, no padding.
inline BITMAPINFO top_down_dib(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace native
