#pragma once
// The Gaussian blur's per-pixel work over buffers the caller allocated: the recursive filter and
// the moves around it. It is built twice: by image_blur.cpp for the baseline instruction set and
// by image_blur_wide.cpp for AVX2, which does the same work eight floats at a time instead of
// four; image_blur.cpp picks one at run time. Both builds perform the same float operations in
// the same order (neither contracts a multiply and an add into one), so they give the same bits.
//
// Everything with code in it lies in the unnamed namespace and is written as plain loops over
// raw pointers. An inline function with external linkage, even a standard one, would be compiled
// into both builds, and the linker keeps one copy: it could keep the AVX2 one and run it on a
// processor without AVX2.
//
// Layout. Both passes run the recursion across a row of lanes independent floats at a time so
// that the inner loops vectorise: the column pass takes strips of 16 pixels side by side, the row
// pass runs on blocks of 16 rows that the first pass stores already turned. Colours are
// premultiplied by alpha while filtered, so transparent pixels lend no colour. A region that is
// opaque throughout skips the weighting: its alpha would filter to 255 everywhere, so only the
// three colours go through the filter (a quarter less work) and need no division afterwards.

#include <cstddef>
#include <cstdint>

namespace image::blur_kernel {

inline constexpr std::size_t pixels_per_strip = 16;

// One conjugate pole pair as real second-order recursions:
//   causal      y[n] = b0 x[n] + b1 x[n-1] + c1 y[n-1] + c2 y[n-2]
//   anticausal  y[n] = a1 x[n+1] + a2 x[n+2] + c1 y[n+1] + c2 y[n+2]
// whose sum is the symmetric response 2 Re(alpha p^|n|) with p = exp(-lambda / sigma).
struct Section {
    float b0, b1, a1, a2, c1, c2;
};

struct Filter {
    Section s, t;
};

// One blur of a region: its pixels, read and then overwritten in place, its filter, and the
// scratch buffers, sized for lanes = 16 * channels floats (48 opaque, 64 weighted).
struct Job {
    std::uint8_t* pixels;   // the region's top left pixel
    std::size_t row_bytes;  // from one row of the region to the next, in the image
    std::size_t width, height;
    Filter filter;
    const float* down;    // height inverse weights for the columns
    const float* across;  // width inverse weights for the rows
    float* in;            // height * lanes
    float* res;           // max(height, width) * lanes
    float* mid;           // blocks * width * lanes, blocks = ceil(height / 16); the last block cleared
    float* row;           // width * 4
};

// The short exact kernel for small strengths on an opaque region: a sampled Gaussian of
// 2 * radius + 1 taps in fixed point, along the rows into a ring of 2 * radius + 1 rows, then down
// the columns from the ring. Weights have 14 fractional bits (a lone pixel's weight of 1 must fit
// 16 bits) and sum to exactly 1 for every position, renormalised over the taps inside the region
// near its edges; the rows in between keep 7 fractional bits, so every sum fits 31 bits.
inline constexpr int weight_bits = 14;
inline constexpr int between_bits = 7;

struct ShortJob {
    std::uint8_t* pixels;   // the region's top left pixel
    std::size_t row_bytes;  // from one row of the region to the next, in the image
    std::size_t width, height;
    std::size_t radius;
    const std::int16_t* across;  // width * (2 radius + 1) weights: tap k of column x at x * taps + k
    const std::int16_t* down;    // height * (2 radius + 1) weights, the same for the rows
    std::int16_t* ring;          // (2 radius + 1) * width * 4
    std::int32_t* sums;          // width * 4
};

// The AVX2 build (image_blur_wide.cpp). `wide_built` tells whether that file was compiled for
// AVX2 at all; its functions must only run where the processor has AVX2.
extern const bool wide_built;
void wide_opaque(const Job& job);
void wide_weighted(const Job& job);
void wide_short(const ShortJob& job);

namespace {

std::size_t smaller(std::size_t a, std::size_t b) { return a < b ? a : b; }

// x and y hold n rows of lanes floats; each lane is one line to filter, zero beyond its ends.
// y receives the filtered lines, row i scaled by inverse[i].
// Each section keeps its last two outputs in two rows that take turns: the new output overwrites
// the older one, so no state is copied along.
template <std::size_t lanes>
void filter_lanes(const float* x, float* y, std::size_t n, const Filter& f, const float* inverse) {
    static constexpr float zero[lanes] = {};
    const Section s = f.s;
    const Section t = f.t;
    alignas(64) float s_even[lanes] = {}, s_odd[lanes] = {}, t_even[lanes] = {}, t_odd[lanes] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const float* xi = x + i * lanes;
        const float* xp = i > 0 ? xi - lanes : zero;
        float* yi = y + i * lanes;
        float* s2 = i % 2 ? s_odd : s_even;  // two rows back, becomes this row
        const float* s1 = i % 2 ? s_even : s_odd;
        float* t2 = i % 2 ? t_odd : t_even;
        const float* t1 = i % 2 ? t_even : t_odd;
        for (std::size_t l = 0; l < lanes; ++l) {
            const float u = s.b0 * xi[l] + s.b1 * xp[l] + s.c2 * s2[l] + s.c1 * s1[l];
            const float v = t.b0 * xi[l] + t.b1 * xp[l] + t.c2 * t2[l] + t.c1 * t1[l];
            s2[l] = u;
            t2[l] = v;
            yi[l] = u + v;
        }
    }
    for (std::size_t l = 0; l < lanes; ++l) s_even[l] = s_odd[l] = t_even[l] = t_odd[l] = 0.0f;
    for (std::size_t i = n; i-- > 0;) {
        const float* x1 = i + 1 < n ? x + (i + 1) * lanes : zero;
        const float* x2 = i + 2 < n ? x + (i + 2) * lanes : zero;
        float* yi = y + i * lanes;
        const float scale = inverse[i];
        float* s2 = i % 2 ? s_odd : s_even;
        const float* s1 = i % 2 ? s_even : s_odd;
        float* t2 = i % 2 ? t_odd : t_even;
        const float* t1 = i % 2 ? t_even : t_odd;
        for (std::size_t l = 0; l < lanes; ++l) {
            const float u = s.a1 * x1[l] + s.a2 * x2[l] + s.c2 * s2[l] + s.c1 * s1[l];
            const float v = t.a1 * x1[l] + t.a2 * x2[l] + t.c2 * t2[l] + t.c1 * t1[l];
            s2[l] = u;
            t2[l] = v;
            yi[l] = (yi[l] + u + v) * scale;
        }
    }
}

// Rounded and clamped to bytes, in a plain loop over a row so that it vectorises. The clamp is
// done with shifts and masks: SSE2 has no integer min and max, and the compare-and-blend
// compilers emulate them with cost more than the rest of the conversion. Values stay within a
// few units of 0..255 (the kernel's small negative lobes); a negative one is masked to 0, one
// above 255 becomes all ones, whose low byte is 255.
void to_bytes(const float* v, std::size_t n, std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        int rounded = static_cast<int>(v[i] + 0.5f);
        rounded &= ~(rounded >> 31);
        rounded |= (255 - rounded) >> 31;
        out[i] = static_cast<std::uint8_t>(rounded);
    }
}

// How pixels enter and leave the filter. load turns count pixels into count * channels floats;
// unload turns one pixel's filtered channels into four straight-alpha floats.
struct Opaque {
    static constexpr std::size_t channels = 3;
    // Converted in one plain loop over all four bytes of every pixel, which vectorises, and only
    // then packed to three channels: converting byte by byte costs twice as much.
    static void load(const std::uint8_t* p, std::size_t count, float* lane) {
        float wide[pixels_per_strip * 4];
        for (std::size_t i = 0; i < count * 4; ++i) wide[i] = p[i];
        for (std::size_t k = 0; k < count; ++k)
            for (std::size_t c = 0; c < 3; ++c) lane[3 * k + c] = wide[4 * k + c];
    }
    static void unload(const float* lane, float* straight) {
        for (std::size_t c = 0; c < 3; ++c) straight[c] = lane[c];
        straight[3] = 255.0f;
    }
};

struct Weighted {
    static constexpr std::size_t channels = 4;
    // Premultiplied: colour * alpha / 255, alpha.
    static void load(const std::uint8_t* p, std::size_t count, float* lane) {
        for (std::size_t k = 0; k < count; ++k, p += 4, lane += 4) {
            const float a = p[3] * (1.0f / 255.0f);
            const float scale[4] = {a, a, a, 1.0f};
            for (std::size_t c = 0; c < 4; ++c) lane[c] = p[c] * scale[c];
        }
    }
    // A pixel whose alpha rounds to 0 becomes transparent black.
    static void unload(const float* lane, float* straight) {
        const float a = lane[3];
        const float k = a >= 0.5f ? 255.0f / a : 0.0f;
        const float scale[4] = {k, k, k, 1.0f};
        for (std::size_t c = 0; c < 4; ++c) straight[c] = lane[c] * scale[c];
    }
};

template <typename Pixels>
void run(const Job& job) {
    constexpr std::size_t channels = Pixels::channels;
    constexpr std::size_t lanes = pixels_per_strip * channels;
    const std::size_t w = job.width, h = job.height;
    const std::size_t blocks = (h + pixels_per_strip - 1) / pixels_per_strip;
    const std::size_t block_floats = w * lanes;

    // Pass 1, down the columns, strip by strip. Its result is stored the way pass 2 reads it:
    // block b holds rows 16b to 16b + 15 as w groups of lanes floats, the group of column x
    // holding that column's pixel of each of the 16 rows. Rows past the bottom stay zero.
    for (std::size_t x0 = 0; x0 < w; x0 += pixels_per_strip) {
        const std::size_t count = smaller(pixels_per_strip, w - x0);
        if (count < pixels_per_strip)
            for (std::size_t i = 0; i < h * lanes; ++i) job.in[i] = 0.0f;
        for (std::size_t y = 0; y < h; ++y)
            Pixels::load(job.pixels + y * job.row_bytes + x0 * 4, count, job.in + y * lanes);
        filter_lanes<lanes>(job.in, job.res, h, job.filter, job.down);
        // Turned tile by tile, each 16 x 16 pixel tile written in order: mid is too large for the
        // cache, and filling whole lines one after the other is what keeps its writes cheap.
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t rows = smaller(pixels_per_strip, h - b * pixels_per_strip);
            const float* tile = job.res + b * pixels_per_strip * lanes;
            float* to = job.mid + b * block_floats + x0 * lanes;
            for (std::size_t k = 0; k < count; ++k, to += lanes)
                for (std::size_t r = 0; r < rows; ++r)
                    for (std::size_t c = 0; c < channels; ++c)
                        to[r * channels + c] = tile[r * lanes + k * channels + c];
        }
    }

    // Pass 2, along the rows, block by block: each row now runs down one group of lanes. The
    // image is written only here, after pass 1 has read all of it, so the region may be blurred
    // in place.
    for (std::size_t b = 0; b < blocks; ++b) {
        filter_lanes<lanes>(job.mid + b * block_floats, job.res, w, job.filter, job.across);
        const std::size_t count = smaller(pixels_per_strip, h - b * pixels_per_strip);
        for (std::size_t r = 0; r < count; ++r) {
            for (std::size_t x = 0; x < w; ++x) Pixels::unload(job.res + x * lanes + r * channels, job.row + x * 4);
            to_bytes(job.row, w * 4, job.pixels + (b * pixels_per_strip + r) * job.row_bytes);
        }
    }
}

// One row along its length into ring row `to`: interior pixels with the one kernel (the weights
// of the middle column), so that the loop over the row's bytes vectorises; the radius pixels at
// each end with their own renormalised weights.
void short_row(const ShortJob& job, const std::uint8_t* in, std::int16_t* to) {
    const std::size_t w = job.width, r = job.radius, taps = 2 * r + 1;
    std::int32_t* sums = job.sums;
    const auto edge = [&](std::size_t x) {
        const std::int16_t* weights = job.across + x * taps;
        for (std::size_t c = 0; c < 4; ++c) {
            std::int32_t sum = 0;
            for (std::size_t k = 0; k < taps; ++k)
                if (x + k >= r && x + k - r < w) sum += std::int32_t{weights[k]} * in[(x + k - r) * 4 + c];
            sums[x * 4 + c] = sum;
        }
    };
    if (w > 2 * r) {
        const std::int16_t* kernel = job.across + r * taps;
        const std::size_t first = r * 4, last = (w - r) * 4;
        // The kernel is symmetric: each pair of taps at the same distance takes one multiply.
        const std::uint8_t* centre = in - first;
        for (std::size_t i = first; i < last; ++i) sums[i] = std::int32_t{kernel[r]} * centre[i + r * 4];
        for (std::size_t k = 0; k < r; ++k) {
            const std::int32_t weight = kernel[k];
            const std::uint8_t* left = in + k * 4 - first;
            const std::uint8_t* right = in + (taps - 1 - k) * 4 - first;
            for (std::size_t i = first; i < last; ++i)
                sums[i] += weight * (std::int32_t{left[i]} + std::int32_t{right[i]});
        }
        for (std::size_t x = 0; x < r; ++x) {
            edge(x);
            edge(w - 1 - x);
        }
    } else {
        for (std::size_t x = 0; x < w; ++x) edge(x);
    }
    constexpr std::int32_t half = 1 << (weight_bits - between_bits - 1);
    for (std::size_t i = 0; i < w * 4; ++i)
        to[i] = static_cast<std::int16_t>((sums[i] + half) >> (weight_bits - between_bits));
}

void run_short(const ShortJob& job) {
    const std::size_t w = job.width, h = job.height, r = job.radius, taps = 2 * r + 1, n = w * 4;
    std::size_t made = 0;  // rows already in the ring
    for (std::size_t y = 0; y < h; ++y) {
        // The ring holds rows y - r .. y + r; a row is made only after the one it replaces
        // (y - r - 1) has been used for the last time, and only read from the image before the
        // output row of the same index is written, so the region may be blurred in place.
        for (; made < h && made <= y + r; ++made)
            short_row(job, job.pixels + made * job.row_bytes, job.ring + (made % taps) * n);
        const std::int16_t* weights = job.down + y * taps;
        constexpr int shift = weight_bits + between_bits;
        constexpr std::int32_t half = std::int32_t{1} << (shift - 1);
        std::uint8_t* out = job.pixels + y * job.row_bytes;
        std::int32_t* sums = job.sums;
        const auto row = [&](std::size_t k) { return job.ring + ((y + k - r) % taps) * n; };
        if (y >= r && y + r < h) {
            // Away from the top and bottom the weights are the kernel's, in symmetric pairs.
            const std::int16_t* centre = row(r);
            for (std::size_t i = 0; i < n; ++i) sums[i] = half + std::int32_t{weights[r]} * centre[i];
            for (std::size_t k = 0; k < r; ++k) {
                const std::int32_t weight = weights[k];
                const std::int16_t* above = row(k);
                const std::int16_t* below = row(taps - 1 - k);
                for (std::size_t i = 0; i < n; ++i)
                    sums[i] += weight * (std::int32_t{above[i]} + std::int32_t{below[i]});
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) sums[i] = half;
            for (std::size_t k = 0; k < taps; ++k) {
                if (y + k < r || y + k - r >= h) continue;
                const std::int32_t weight = weights[k];
                const std::int16_t* from = row(k);
                for (std::size_t i = 0; i < n; ++i) sums[i] += weight * std::int32_t{from[i]};
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t v = sums[i] >> shift;
            out[i] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
        for (std::size_t x = 0; x < w; ++x) out[x * 4 + 3] = 255;
    }
}

}  // namespace
}  // namespace image::blur_kernel
