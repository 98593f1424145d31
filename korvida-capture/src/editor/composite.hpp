#pragma once
// Source-over compositing of straight-alpha 8-bit RGBA pixels.

#include <cstddef>
#include <cstdint>

namespace document {

// Lays the source pixel `s` over the destination pixel `d` (4 bytes each, straight alpha):
// alpha 0 leaves d, alpha 255 replaces it, anything else gives out alpha = Sa + Da - Sa*Da and
// out colour = (Sc*Sa + Dc*Da*(1 - Sa)) / out alpha, in units of 1/255, truncated. The formula
// is evaluated exactly in integers: in floating point, truncation turns an opaque result into
// 254 for some alphas (5/255 + 1 - 5/255 comes out just below 1).
inline void composite_over(std::uint8_t* d, const std::uint8_t* s) {
    const std::uint32_t sa = s[3];
    if (sa == 0) return;
    if (sa == 255) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        return;
    }
    const std::uint32_t keep = 255 - sa;
    const std::uint32_t da = d[3];
    if (da == 255) {
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * sa + d[c] * keep) / 255);
        return;
    }
    // Both sides scaled by 255 * 255; out_alpha is never 0 because sa is not.
    const std::uint32_t out_alpha = sa * 255 + da * keep;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * sa * 255 + d[c] * da * keep) / out_alpha);
    d[3] = static_cast<std::uint8_t>(out_alpha / 255);
}

// Lays the one source pixel `s` over each of the `count` pixels from `d`: exactly what
// composite_over gives pixel by pixel. A filled shape lays one colour over long runs, mostly of
// opaque pixels (screenshots are opaque). Over those, every byte, alpha included, takes the one
// formula (Sc*Sa + Dc*(255 - Sa)) / 255 (for alpha it is 255 again), and the plain loops below
// vectorise; the sums stay below 65536, so 16-bit lanes hold them.
inline void composite_run(std::uint8_t* d, std::size_t count, const std::uint8_t* s) {
    const std::uint32_t sa = s[3];
    if (sa == 0) return;
    if (sa == 255) {
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t c = 0; c < 4; ++c) d[4 * i + c] = s[c];
        return;
    }
    std::uint8_t all_alpha = 255;
    for (std::size_t i = 0; i < count; ++i) all_alpha = static_cast<std::uint8_t>(all_alpha & d[4 * i + 3]);
    if (all_alpha != 255) {
        for (std::size_t i = 0; i < count; ++i) composite_over(d + 4 * i, s);
        return;
    }
    const auto keep = static_cast<std::uint16_t>(255 - sa);
    const std::uint16_t add[4] = {static_cast<std::uint16_t>(s[0] * sa), static_cast<std::uint16_t>(s[1] * sa),
                                  static_cast<std::uint16_t>(s[2] * sa), static_cast<std::uint16_t>(255 * sa)};
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < 4; ++c)
            d[4 * i + c] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(add[c] + d[4 * i + c] * keep) / 255);
}

}  // namespace document
