#pragma once
// Pixel byte order between GDI's device-independent bitmaps (blue, green, red, fourth byte) and
// the program's RGBA images. Each function makes one pass over count pixels of 4 bytes; from and
// to may be the same buffer (in place) but must not otherwise overlap.

#include <cstddef>
#include <cstdint>

namespace native {

// Screen pixels (B, G, R, undefined) as R, G, B, 255: a grab's fourth byte carries no alpha.
void rgba_from_bgrx(const std::uint8_t* from, std::uint8_t* to, std::size_t count);

// Exchanges the first and third byte of every pixel (RGBA to BGRA and back); alpha is kept.
void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t count);

// The same conversions one pixel at a time: the path for processors without SSE2, and the
// reference the vector path is checked against.
namespace scalar {
void rgba_from_bgrx(const std::uint8_t* from, std::uint8_t* to, std::size_t count);
void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t count);
}  // namespace scalar

}  // namespace native
