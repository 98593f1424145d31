#pragma once
// Source-over compositing of straight-alpha 8-bit RGBA pixels.

#include <cstdint>

namespace document {

// Lays the source pixel `s` over the destination pixel `d` (4 bytes each, straight alpha):
// alpha 0 leaves d, alpha 255 replaces it, anything else gives out alpha = Sa + Da - Sa*Da and
// out colour = (Sc*Sa + Dc*Da*(1 - Sa)) / out alpha, in units of 1/255, truncated. The formula
// is evaluated exactly in integers: in floating point, truncation turns an opaque result into
// 254 for some alphas (5/255 + 1 - 5/255 comes out just below 1).
inline void composite_over(std::uint8_t* d, const std::uint8_t* s) {
    const std::uint32_t sa = s[3];
    if (sa == 0)
        return;
    if (sa == 255) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        return;
    }
    const std::uint32_t keep = 255 - sa;
    const std::uint32_t da = d[3];
    if (da == 255) {
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<std::uint8_t>((s[c] * sa + d[c] * keep) / 255);
        return;
    }
    // Both sides scaled by 255 * 255; out_alpha is never 0 because sa is not.
    const std::uint32_t out_alpha = sa * 255 + da * keep;
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((s[c] * sa * 255 + d[c] * da * keep) / out_alpha);
    d[3] = static_cast<std::uint8_t>(out_alpha / 255);
}

}  // namespace document
