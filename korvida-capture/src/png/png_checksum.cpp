#include "png/png_checksum.hpp"

#include <array>

#include "png/simd.hpp"

namespace png {

namespace {

// Slicing by 8: eight tables let one step fold eight bytes with independent lookups instead of
// a chain of eight dependent ones. tables[0] is the classic byte-at-a-time table.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables make_crc_tables() {
    CrcTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t t = 1; t < 8; ++t) {
        for (std::size_t n = 0; n < 256; ++n) {
            const std::uint32_t c = tables[t - 1][n];
            tables[t][n] = tables[0][c & 0xFF] ^ (c >> 8);
        }
    }
    return tables;
}

constexpr CrcTables crc_tables = make_crc_tables();

std::uint32_t load_le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

constexpr std::uint32_t adler_base = 65521;
// The most bytes that can be summed before s2 could pass 2^32 (zlib's NMAX), rounded down to
// whole 32-byte steps.
constexpr std::size_t adler_run = 5536;
constexpr std::size_t adler_step = 32;

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    const auto& t = crc_tables;
    std::uint32_t c = ~crc;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t low = load_le32(p) ^ c;
        const std::uint32_t high = load_le32(p + 4);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
            t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}

// Within a 32-byte step, s2 gains 32 times the s1 it started with plus each byte weighted by
// how many running sums it still enters (32 for the first, 1 for the last). With SSE2 both sums
// of a step are vector instructions (psadbw for the plain sum, pmaddwd for the weighted
// one); without, they are plain loops the compiler may vectorise.
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
    std::uint32_t s1 = adler & 0xFFFF;
    std::uint32_t s2 = adler >> 16;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        std::size_t run = n < adler_run ? n : adler_run;
        n -= run;
#if KORVIDA_PNG_SSE2
        if (run >= adler_step) {
            // 32 bytes a step, the two halves' weighted sums in separate registers so that the
            // additions of one step do not wait for each other.
            const std::size_t steps = run / adler_step;
            const __m128i zero = _mm_setzero_si128();
            const __m128i weights[4] = {
                _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25), _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17),
                _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9), _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1)};
            __m128i sum = zero, earlier = zero, weighted_first = zero, weighted_second = zero;
            for (std::size_t i = 0; i < steps; ++i, p += adler_step) {
                const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
                earlier = _mm_add_epi32(earlier, sum);
                sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_sad_epu8(first, zero), _mm_sad_epu8(second, zero)));
                weighted_first = _mm_add_epi32(
                    weighted_first, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(first, zero), weights[0]),
                                                  _mm_madd_epi16(_mm_unpackhi_epi8(first, zero), weights[1])));
                weighted_second = _mm_add_epi32(
                    weighted_second, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(second, zero), weights[2]),
                                                   _mm_madd_epi16(_mm_unpackhi_epi8(second, zero), weights[3])));
            }
            // Sums wrap modulo 2^32, but the true s2 of a run this short never reaches it.
            s2 += s1 * static_cast<std::uint32_t>(steps * adler_step) +
                  static_cast<std::uint32_t>(adler_step) * horizontal_sum(earlier) +
                  horizontal_sum(_mm_add_epi32(weighted_first, weighted_second));
            s1 += horizontal_sum(sum);
            run -= steps * adler_step;
        }
#else
        for (; run >= adler_step; run -= adler_step, p += adler_step) {
            std::uint32_t sum = 0;
            std::uint32_t weighted = 0;
            for (std::size_t i = 0; i < adler_step; ++i) {
                sum += p[i];
                weighted += static_cast<std::uint32_t>(adler_step - i) * p[i];
            }
            s2 += s1 * static_cast<std::uint32_t>(adler_step) + weighted;
            s1 += sum;
        }
#endif
        for (; run > 0; --run, ++p) {
            s1 += *p;
            s2 += s1;
        }
        s1 %= adler_base;
        s2 %= adler_base;
    }
    return s2 << 16 | s1;
}

// zlib's adler32_combine: the second piece's sums, shifted by what the first piece had summed.
std::uint32_t adler32_combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length) {
    const std::uint64_t length = second_length % adler_base;
    const std::uint64_t a1 = first & 0xFFFF, b1 = first >> 16;
    const std::uint64_t a2 = second & 0xFFFF, b2 = second >> 16;
    const std::uint64_t s1 = (a1 + a2 + adler_base - 1) % adler_base;
    const std::uint64_t s2 = (b1 + b2 + length * a1 + adler_base - length) % adler_base;
    return static_cast<std::uint32_t>(s2 << 16 | s1);
}

}  // namespace png
