#pragma once
// Where a child control goes, in 96-DPI units: layouts are computed as plain data, so that they
// can be checked without a window, and applied with native::position.

namespace native {

struct Place {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

}  // namespace native
