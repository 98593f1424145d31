#pragma once
// SSE2 for the PNG encoder's loops where the compiler targets it: every x86-64 processor has
// it, so it needs no check at run time (MSVC and MinGW-w64 for x64 alike). Elsewhere the plain
// loops beside each use run instead.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define KORVIDA_PNG_SSE2 1
#include <emmintrin.h>

#include <cstdint>

namespace png {

// The sum of the four 32-bit lanes.
inline std::uint32_t horizontal_sum(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

}  // namespace png
#else
#define KORVIDA_PNG_SSE2 0
#endif
