#include "png/png_filter.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "png/simd.hpp"

namespace png {

namespace {

// |r| for a residual byte read as signed: the smaller of r and 256 - r.
inline std::uint32_t magnitude(std::uint8_t r) { return std::min(r, static_cast<std::uint8_t>(-r)); }

// The Paeth predictor (ISO/IEC 15948, 9.4), written without branches so that loops over it
// vectorise: a is the byte to the left, b above, c above-left.
inline std::uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int ab = pa <= pb ? a : b;
    const int p_ab = pa <= pb ? pa : pb;
    return static_cast<std::uint8_t>(p_ab <= pc ? ab : c);
}

inline std::uint8_t predict(Filter filter, int a, int b, int c) {
    switch (filter) {
    case Filter::sub:
        return static_cast<std::uint8_t>(a);
    case Filter::up:
        return static_cast<std::uint8_t>(b);
    case Filter::average:
        return static_cast<std::uint8_t>((a + b) >> 1);
    case Filter::paeth:
        return paeth(a, b, c);
    case Filter::none:
        break;
    }
    return 0;
}

#if KORVIDA_PNG_SSE2
// Sixteen bytes at p.
inline __m128i load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The average predictor, (a + b) >> 1: pavgb rounds up, so take back the carried half.
inline __m128i average16(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// |x - y| of unsigned bytes.
inline __m128i distance16(__m128i x, __m128i y) { return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x)); }

// x <= y of unsigned bytes, as a mask.
inline __m128i at_most16(__m128i x, __m128i y) { return _mm_cmpeq_epi8(_mm_min_epu8(x, y), x); }

// x where mask is set, else y.
inline __m128i select16(__m128i mask, __m128i x, __m128i y) {
    return _mm_or_si128(_mm_and_si128(mask, x), _mm_andnot_si128(mask, y));
}

// The Paeth predictor of sixteen bytes, as paeth() above, in bytes: pc = |(b - c) + (a - c)| is
// pa + pb where both differences have the same sign and |pa - pb| where not, and saturating it at
// 255 changes none of its comparisons with pa and pb, which are at most 255.
inline __m128i paeth16(__m128i a, __m128i b, __m128i c) {
    const __m128i pa = distance16(b, c);
    const __m128i pb = distance16(a, c);
    const __m128i b_above_c = _mm_cmpeq_epi8(_mm_max_epu8(b, c), b);
    const __m128i a_above_c = _mm_cmpeq_epi8(_mm_max_epu8(a, c), a);
    const __m128i pc = select16(_mm_cmpeq_epi8(b_above_c, a_above_c), _mm_adds_epu8(pa, pb), distance16(pa, pb));
    const __m128i take_a = _mm_and_si128(at_most16(pa, pb), at_most16(pa, pc));
    return select16(take_a, a, select16(at_most16(pb, pc), b, c));
}

// Sum of |r| over sixteen residual bytes read as signed, in the two 64-bit halves.
inline __m128i magnitudes16(__m128i r) {
    return _mm_sad_epu8(_mm_min_epu8(r, _mm_sub_epi8(_mm_setzero_si128(), r)), _mm_setzero_si128());
}
#endif

template <Filter filter>
void apply_as(const std::uint8_t* x, const std::uint8_t* b, std::size_t n, std::size_t bpp, std::uint8_t* out) {
    const std::size_t head = std::min(n, bpp);
    for (std::size_t i = 0; i < head; ++i) out[i] = static_cast<std::uint8_t>(x[i] - predict(filter, 0, b[i], 0));
    std::size_t i = head;
#if KORVIDA_PNG_SSE2
    if constexpr (filter == Filter::average || filter == Filter::paeth) {
        for (; i + 16 <= n; i += 16) {
            const __m128i av = load16(x + i - bpp), bv = load16(b + i);
            const __m128i predicted =
                filter == Filter::average ? average16(av, bv) : paeth16(av, bv, load16(b + i - bpp));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(load16(x + i), predicted));
        }
    }
#endif
    for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(x[i] - predict(filter, x[i - bpp], b[i], b[i - bpp]));
}

// Sums of |residual| over a row, indexed by Filter.
using Sums = std::array<std::uint64_t, 5>;

#if KORVIDA_PNG_SSE2
// The five filters' sums in vector lanes, added across a whole row's samples and summed
// horizontally once: a row's sum is at most 128 a byte, far inside the 32-bit lanes.
struct VectorSums {
    __m128i lanes[5] = {};

    void add(const std::uint8_t* x, const std::uint8_t* b, std::size_t i, std::size_t bpp) {
        const __m128i xv = load16(x + i), av = load16(x + i - bpp), bv = load16(b + i), cv = load16(b + i - bpp);
        lanes[0] = _mm_add_epi64(lanes[0], magnitudes16(xv));
        lanes[1] = _mm_add_epi64(lanes[1], magnitudes16(_mm_sub_epi8(xv, av)));
        lanes[2] = _mm_add_epi64(lanes[2], magnitudes16(_mm_sub_epi8(xv, bv)));
        lanes[3] = _mm_add_epi64(lanes[3], magnitudes16(_mm_sub_epi8(xv, average16(av, bv))));
        lanes[4] = _mm_add_epi64(lanes[4], magnitudes16(_mm_sub_epi8(xv, paeth16(av, bv, cv))));
    }

    void add_to(Sums& sums) const {
        for (std::size_t f = 0; f < 5; ++f) sums[f] += horizontal_sum(lanes[f]);
    }
};
#endif

// Adds the sums of bytes [from, to) of a row, from >= bpp, one byte at a time.
void add_sums(const std::uint8_t* x, const std::uint8_t* b, std::size_t from, std::size_t to, std::size_t bpp,
              Sums& sums) {
    std::uint32_t none = 0, sub = 0, up = 0, average = 0, paeth_sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const int a = x[i - bpp], c = b[i - bpp];
        none += magnitude(x[i]);
        sub += magnitude(static_cast<std::uint8_t>(x[i] - a));
        up += magnitude(static_cast<std::uint8_t>(x[i] - b[i]));
        average += magnitude(static_cast<std::uint8_t>(x[i] - ((a + b[i]) >> 1)));
        paeth_sum += magnitude(static_cast<std::uint8_t>(x[i] - paeth(a, b[i], c)));
    }
    const std::uint32_t part[] = {none, sub, up, average, paeth_sum};
    for (std::size_t f = 0; f < 5; ++f) sums[f] += part[f];
}

// Long rows are judged on one stretch of 64 bytes in every 256: a quarter of the work, for files
// 0.3 % larger over the benchmark's screens than judged on every other stretch (UI 1.3 %).
constexpr std::size_t sampled = 64;
constexpr std::size_t sample_every = 256;

}  // namespace

// One pass sums all filters at once, so each byte and its neighbours are loaded once; a row
// equal to the one above is recognised first because it needs no sums at all.
Filter choose(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int channels) {
    const std::uint8_t* x = row.data();
    const std::uint8_t* b = above.data();
    const std::size_t n = row.size();
    const auto bpp = static_cast<std::size_t>(channels);
    if (std::memcmp(x, b, n) == 0) return Filter::up;

    Sums sums{};
    const std::size_t head = std::min(n, bpp);
    for (std::size_t i = 0; i < head; ++i) {
        const std::uint8_t above_only = static_cast<std::uint8_t>(x[i] - b[i]);
        sums[0] += magnitude(x[i]);
        sums[1] += magnitude(x[i]);
        sums[2] += magnitude(above_only);
        sums[3] += magnitude(static_cast<std::uint8_t>(x[i] - (b[i] >> 1)));
        sums[4] += magnitude(above_only);
    }
    const std::size_t stretch = n > sample_every ? sampled : sample_every;
#if KORVIDA_PNG_SSE2
    VectorSums vector_sums;
#endif
    for (std::size_t from = head; from < n; from += sample_every) {
        const std::size_t to = std::min(n, from + stretch);
        std::size_t i = from;
#if KORVIDA_PNG_SSE2
        for (; i + 16 <= to; i += 16) vector_sums.add(x, b, i, bpp);
#endif
        add_sums(x, b, i, to, bpp, sums);
    }
#if KORVIDA_PNG_SSE2
    vector_sums.add_to(sums);
#endif
    // Ties go to the simpler filter, listed first.
    const auto best = std::min_element(sums.begin(), sums.end()) - sums.begin();
    return static_cast<Filter>(best);
}

void apply(Filter filter, std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int channels,
           std::span<std::uint8_t> out) {
    const std::uint8_t* x = row.data();
    const std::uint8_t* b = above.data();
    const std::size_t n = row.size();
    const auto bpp = static_cast<std::size_t>(channels);
    switch (filter) {
    case Filter::none:
        std::memcpy(out.data(), x, n);
        break;
    case Filter::sub:
        apply_as<Filter::sub>(x, b, n, bpp, out.data());
        break;
    case Filter::up:
        apply_as<Filter::up>(x, b, n, bpp, out.data());
        break;
    case Filter::average:
        apply_as<Filter::average>(x, b, n, bpp, out.data());
        break;
    case Filter::paeth:
        apply_as<Filter::paeth>(x, b, n, bpp, out.data());
        break;
    }
}

}  // namespace png
