// Gaussian blur whose cost per pixel does not depend on the standard deviation.
//
// Choice of method. A convolution with a sampled Gaussian costs about 6 sigma taps per pixel and
// pass, eighty times more at sigma 80 than at 1, which the editor cannot afford on every
// re-render. Box-filter cascades are cheap but only approximate the shape. We use Deriche's
// fourth-order recursive approximation (R. Deriche, "Recursively implementing the Gaussian and
// its derivatives", 1993; the same constants are evaluated in P. Getreuer, "A Survey of Gaussian
// Convolution Algorithms", IPOL 2013): the continuous Gaussian exp(-t^2/2) is fitted by
//     sum over k of 2 Re(alpha_k exp(-lambda_k t)),  t >= 0,
// two conjugate pole pairs that stay within 5.2e-4 of the Gaussian's peak value everywhere.
// Sampled at t = n / sigma it becomes two causal and two anticausal real second-order recursions
// of fixed cost. The recursions run in parallel form (causal part + anticausal part of the same
// input) as separate second-order sections rather than one fourth-order recursion: the four poles
// crowd towards 1 as sigma grows, and a single high-order recursion in single precision would
// move them; second-order sections stay accurate in floats up to sigma 80.
//
// Edges. Only the patch's own pixels may be sampled. The parallel form filters a signal that is
// zero outside the patch exactly, with zero starting states on both sides; dividing by the same
// filter applied to the patch's indicator (all ones inside) renormalises the kernel over the
// pixels that exist. This is a normalised convolution: a uniform patch stays uniform and the
// pixels near an edge are averages of patch pixels only. The indicator is separable, so each pass
// divides by its own one-dimensional profile.
//
// Layout. Both passes run the recursion across a row of lanes independent floats at a time so
// that the inner loops vectorise: the column pass takes strips of 16 pixels side by side, the row
// pass runs on blocks of 16 rows that the first pass stores already turned. Colours are
// premultiplied by alpha while filtered, so transparent pixels lend no colour. A region that is
// opaque throughout skips the weighting: its alpha would filter to 255 everywhere, so only the
// three colours go through the filter (a quarter less work) and need no division afterwards.

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

#include "image_blur.hpp"
#include "image_ops.hpp"

namespace image {
namespace {

constexpr std::size_t pixels_per_strip = 16;

// One conjugate pole pair as real second-order recursions:
//   causal      y[n] = b0 x[n] + b1 x[n-1] + c1 y[n-1] + c2 y[n-2]
//   anticausal  y[n] = a1 x[n+1] + a2 x[n+2] + c1 y[n+1] + c2 y[n+2]
// whose sum is the symmetric response 2 Re(alpha p^|n|) with p = exp(-lambda / sigma).
struct Section {
    float b0, b1, a1, a2, c1, c2;
};

using Filter = std::array<Section, 2>;

Filter deriche(float sigma) {
    constexpr std::array<std::complex<double>, 2> alpha{{{0.84, 1.8675}, {-0.34015, -0.1299}}};
    constexpr std::array<std::complex<double>, 2> lambda{{{1.783, 0.6318}, {1.723, 1.997}}};
    Filter filter{};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::complex<double> a = alpha[k];
        const std::complex<double> p = std::exp(-lambda[k] / static_cast<double>(sigma));
        const double p2 = std::norm(p);
        filter[k] = Section{
            .b0 = static_cast<float>(2 * a.real()),
            .b1 = static_cast<float>(-2 * (a * std::conj(p)).real()),
            .a1 = static_cast<float>(2 * (a * p).real()),
            .a2 = static_cast<float>(-2 * p2 * a.real()),
            .c1 = static_cast<float>(2 * p.real()),
            .c2 = static_cast<float>(-p2),
        };
    }
    return filter;
}

// 1 / (the filter applied to n ones, zero outside): the weight each position's kernel keeps
// inside the line.
std::vector<float> inverse_weights(const Filter& filter, std::size_t n) {
    std::vector<double> sum(n, 0.0);
    for (const Section& s : filter) {
        double y1 = 0, y2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double y = s.b0 + (i > 0 ? s.b1 : 0.0) + s.c1 * y1 + s.c2 * y2;
            y2 = y1;
            y1 = y;
            sum[i] += y;
        }
        y1 = y2 = 0;
        for (std::size_t i = n; i-- > 0;) {
            const double y = (i + 1 < n ? s.a1 : 0.0) + (i + 2 < n ? s.a2 : 0.0) + s.c1 * y1 + s.c2 * y2;
            y2 = y1;
            y1 = y;
            sum[i] += y;
        }
    }
    std::vector<float> inverse(n);
    std::transform(sum.begin(), sum.end(), inverse.begin(), [](double v) { return static_cast<float>(1.0 / v); });
    return inverse;
}

// x and y hold n rows of lanes floats; each lane is one line to filter, zero beyond its ends.
// y receives the filtered lines, row i scaled by inverse[i].
// Each section keeps its last two outputs in two rows that take turns: the new output overwrites
// the older one, so no state is copied along.
template <std::size_t lanes>
void filter_lanes(const float* x, float* y, std::size_t n, const Filter& f, const float* inverse) {
    static constexpr float zero[lanes] = {};
    const Section s = f[0];
    const Section t = f[1];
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
    std::fill(std::begin(s_even), std::end(s_even), 0.0f);
    std::fill(std::begin(s_odd), std::end(s_odd), 0.0f);
    std::fill(std::begin(t_even), std::end(t_even), 0.0f);
    std::fill(std::begin(t_odd), std::end(t_odd), 0.0f);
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
        for (std::size_t k = 0; k < count; ++k) std::copy_n(wide + 4 * k, 3, lane + 3 * k);
    }
    static void unload(const float* lane, float* straight) {
        std::copy(lane, lane + 3, straight);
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

// Pixel (x, y) of the region as a pointer into the image.
std::uint8_t* at(Image& image, blur::Region r, std::uint32_t x, std::uint32_t y) {
    return image.pixels.data() + offset(image, r.x + x, r.y + y);
}

template <typename Pixels>
void blur_region(Image& image, blur::Region region, float sigma) {
    constexpr std::size_t channels = Pixels::channels;
    constexpr std::size_t lanes = pixels_per_strip * channels;
    const std::uint32_t w = region.width;
    const std::uint32_t h = region.height;
    if (w == 0 || h == 0) return;

    const Filter filter = deriche(sigma);
    const std::vector<float> down = inverse_weights(filter, h);
    const std::vector<float> across = inverse_weights(filter, w);

    // Pass 1, down the columns, strip by strip. Its result is stored the way pass 2 reads it:
    // block b holds rows 16b to 16b + 15 as w groups of lanes floats, the group of column x
    // holding that column's pixel of each of the 16 rows. Rows past the bottom stay zero.
    const std::size_t blocks = (std::size_t{h} + pixels_per_strip - 1) / pixels_per_strip;
    const std::size_t block_floats = std::size_t{w} * lanes;
    // Every float is written before it is read except the padding rows of the last block; the
    // image-sized buffer is not cleared for nothing.
    const auto mid = std::make_unique_for_overwrite<float[]>(blocks * block_floats);
    std::fill_n(mid.get() + (blocks - 1) * block_floats, block_floats, 0.0f);
    std::vector<float> in(std::size_t{h} * lanes);
    std::vector<float> res(std::max(in.size(), block_floats));
    for (std::uint32_t x0 = 0; x0 < w; x0 += pixels_per_strip) {
        const std::size_t count = std::min<std::size_t>(pixels_per_strip, w - x0);
        if (count < pixels_per_strip) std::fill(in.begin(), in.end(), 0.0f);
        for (std::uint32_t y = 0; y < h; ++y)
            Pixels::load(at(image, region, x0, y), count, in.data() + std::size_t{y} * lanes);
        filter_lanes<lanes>(in.data(), res.data(), h, filter, down.data());
        // Turned tile by tile, each 16 x 16 pixel tile written in order: mid is too large for the
        // cache, and filling whole lines one after the other is what keeps its writes cheap.
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t rows = std::min<std::size_t>(pixels_per_strip, h - b * pixels_per_strip);
            const float* tile = res.data() + b * pixels_per_strip * lanes;
            float* to = mid.get() + b * block_floats + std::size_t{x0} * lanes;
            for (std::size_t k = 0; k < count; ++k, to += lanes)
                for (std::size_t r = 0; r < rows; ++r)
                    std::copy_n(tile + r * lanes + k * channels, channels, to + r * channels);
        }
    }

    // Pass 2, along the rows, block by block: each row now runs down one group of lanes. The
    // image is written only here, after pass 1 has read all of it, so the region may be blurred
    // in place.
    std::vector<float> row(std::size_t{w} * 4);
    for (std::size_t b = 0; b < blocks; ++b) {
        filter_lanes<lanes>(mid.get() + b * block_floats, res.data(), w, filter, across.data());
        const std::size_t count = std::min<std::size_t>(pixels_per_strip, h - b * pixels_per_strip);
        for (std::size_t r = 0; r < count; ++r) {
            for (std::uint32_t x = 0; x < w; ++x)
                Pixels::unload(&res[x * lanes + r * channels], &row[std::size_t{x} * 4]);
            to_bytes(row.data(), row.size(), at(image, region, 0, static_cast<std::uint32_t>(b * pixels_per_strip + r)));
        }
    }
}

bool all_opaque(const Image& image, blur::Region r) {
    for (std::uint32_t y = 0; y < r.height; ++y) {
        const std::uint8_t* p = image.pixels.data() + offset(image, r.x, r.y + y);
        for (std::uint32_t x = 0; x < r.width; ++x)
            if (p[std::size_t{x} * 4 + 3] != 255) return false;
    }
    return true;
}

}  // namespace

namespace blur {

void weighted(Image& image, Region region, float sigma) { blur_region<Weighted>(image, region, sigma); }

void opaque(Image& image, Region region, float sigma) { blur_region<Opaque>(image, region, sigma); }

}  // namespace blur

void gaussian_blur_region(Image& image, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                          float sigma) {
    assert(valid(image));
    x = std::min(x, image.width);
    y = std::min(y, image.height);
    const blur::Region region{x, y, std::min(width, image.width - x), std::min(height, image.height - y)};
    sigma = sigma >= 1.0f ? std::min(sigma, 80.0f) : 1.0f;  // a NaN becomes 1 too
    if (all_opaque(image, region))
        blur::opaque(image, region, sigma);
    else
        blur::weighted(image, region, sigma);
}

Image gaussian_blur(const Image& patch, float sigma) {
    Image out = patch;
    gaussian_blur_region(out, 0, 0, patch.width, patch.height, sigma);
    return out;
}

}  // namespace image
