/*
 * Checks the conversion of design units at 96 DPI to pixels at another DPI, one table row for each
 * rounding or clamping case.
 */
#include "native/dpi.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NativeScale, RoundsHalfUpAndNeverGoesBelow96Dpi) {
    struct Case {
        int value;
        UINT dpi;
        int pixels;
    };
    // The formula is value * dpi / 96: 530 at 144 DPI is exactly 795, with nothing to round.
    const Case cases[] = {
        {24, 96, 24},    {24, 120, 30}, {24, 144, 36}, {24, 192, 48}, {24, 72, 24},  // below 96 DPI counts as 96
        {1, 144, 2},                                                                 // 1.5 rounds up
        {3, 120, 4},                                                                 // 3.75 -> 4
        {5, 120, 6},                                                                 // 6.25 -> 6
        {530, 144, 795}, {0, 144, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(native::scale_at(c.value, c.dpi), c.pixels) << c.value << " at " << c.dpi;
}

}  // namespace
