#include "native/byte_order.hpp"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define KORVIDA_SSE2 1
#include <emmintrin.h>
#endif

namespace native {

namespace scalar {

void rgba_from_bgrx(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 4) {
        const std::uint8_t blue = from[0], green = from[1], red = from[2];
        to[0] = red;
        to[1] = green;
        to[2] = blue;
        to[3] = 255;
    }
}

void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 4) {
        const std::uint8_t first = from[0], second = from[1], third = from[2], fourth = from[3];
        to[0] = third;
        to[1] = second;
        to[2] = first;
        to[3] = fourth;
    }
}

}  // namespace scalar

#ifdef KORVIDA_SSE2

namespace {

// Four pixels as 32-bit little-endian lanes: byte 0 is the low byte. Moving bytes 0 and 2 is two
// shifts of the masked lane, which plain SSE2 (every x64 processor) can do without a shuffle.
inline __m128i exchange_first_and_third(__m128i lanes) {
    const __m128i outer = _mm_and_si128(lanes, _mm_set1_epi32(0x00FF00FF));
    return _mm_or_si128(_mm_srli_epi32(outer, 16), _mm_slli_epi32(outer, 16));
}

// Converts the whole groups of four pixels and returns how many pixels that was; the caller
// finishes the remainder one pixel at a time.
template <typename Convert>
std::size_t groups_of_four(const std::uint8_t* from, std::uint8_t* to, std::size_t count, Convert convert) {
    const std::size_t whole = count - count % 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4), convert(lanes));
    }
    return whole;
}

}  // namespace

void rgba_from_bgrx(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    const std::size_t done = groups_of_four(from, to, count, [](__m128i lanes) {
        const __m128i green = _mm_and_si128(lanes, _mm_set1_epi32(0x0000FF00));
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        return _mm_or_si128(exchange_first_and_third(lanes), _mm_or_si128(green, opaque));
    });
    scalar::rgba_from_bgrx(from + done * 4, to + done * 4, count - done);
}

void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    const std::size_t done = groups_of_four(from, to, count, [](__m128i lanes) {
        const __m128i green_and_alpha = _mm_and_si128(lanes, _mm_set1_epi32(static_cast<int>(0xFF00FF00u)));
        return _mm_or_si128(exchange_first_and_third(lanes), green_and_alpha);
    });
    scalar::swap_red_blue(from + done * 4, to + done * 4, count - done);
}

#else

void rgba_from_bgrx(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    scalar::rgba_from_bgrx(from, to, count);
}

void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    scalar::swap_red_blue(from, to, count);
}

#endif

}  // namespace native
