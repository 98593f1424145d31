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
// Small strengths. On an opaque region below sigma 2 a short sampled kernel in fixed point is
// both cheaper and closer to the exact Gaussian than the recursive filter (see blur_short).
//
// The per-pixel work and the layout it runs in are in blur_kernel.hpp.

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <immintrin.h>
#include <intrin.h>
#endif

#include "image/blur_kernel.hpp"
#include "image/image_blur.hpp"
#include "image/image_ops.hpp"

namespace image {
namespace {

using blur_kernel::Filter;
using blur_kernel::pixels_per_strip;
using blur_kernel::Section;

Filter deriche(float sigma) {
    constexpr std::array<std::complex<double>, 2> alpha{{{0.84, 1.8675}, {-0.34015, -0.1299}}};
    constexpr std::array<std::complex<double>, 2> lambda{{{1.783, 0.6318}, {1.723, 1.997}}};
    const auto section = [&](std::size_t k) {
        const std::complex<double> a = alpha[k];
        const std::complex<double> p = std::exp(-lambda[k] / static_cast<double>(sigma));
        const double p2 = std::norm(p);
        return Section{
            .b0 = static_cast<float>(2 * a.real()),
            .b1 = static_cast<float>(-2 * (a * std::conj(p)).real()),
            .a1 = static_cast<float>(2 * (a * p).real()),
            .a2 = static_cast<float>(-2 * p2 * a.real()),
            .c1 = static_cast<float>(2 * p.real()),
            .c2 = static_cast<float>(-p2),
        };
    };
    return {section(0), section(1)};
}

// 1 / (the filter applied to n ones, zero outside): the weight each position's kernel keeps
// inside the line.
std::vector<float> inverse_weights(const Filter& filter, std::size_t n) {
    std::vector<double> sum(n, 0.0);
    for (const Section& s : {filter.s, filter.t}) {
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

// Whether the processor runs AVX2 and the operating system keeps the wider registers across
// thread switches.
bool avx2_present() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("avx2");
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    int info[4];
    __cpuid(info, 0);
    if (info[0] < 7) return false;
    __cpuid(info, 1);
    const bool avx = (info[2] & (1 << 28)) != 0;
    const bool os_saves_ymm = (info[2] & (1 << 27)) != 0 && (_xgetbv(0) & 6) == 6;
    __cpuidex(info, 7, 0);
    return avx && os_saves_ymm && (info[1] & (1 << 5)) != 0;
#else
    return false;
#endif
}

template <typename Pixels>
void blur_region(Image& image, blur::Region region, float sigma, blur::Loops loops) {
    constexpr std::size_t lanes = pixels_per_strip * Pixels::channels;
    const std::size_t w = region.width, h = region.height;
    if (w == 0 || h == 0) return;
    const Filter filter = deriche(sigma);
    const std::vector<float> down = inverse_weights(filter, h);
    const std::vector<float> across = inverse_weights(filter, w);
    const std::size_t blocks = (h + pixels_per_strip - 1) / pixels_per_strip;
    const std::size_t block_floats = w * lanes;
    // Every float of mid is written before it is read except the padding rows of the last
    // block; the image-sized buffer is not cleared for nothing.
    const auto mid = std::make_unique_for_overwrite<float[]>(blocks * block_floats);
    std::fill_n(mid.get() + (blocks - 1) * block_floats, block_floats, 0.0f);
    std::vector<float> in(h * lanes);
    std::vector<float> res(std::max(h, w) * lanes);
    std::vector<float> row(w * 4);
    const blur_kernel::Job job{
        .pixels = image.pixels.data() + offset(image, region.x, region.y),
        .row_bytes = std::size_t{image.width} * 4,
        .width = w,
        .height = h,
        .filter = filter,
        .down = down.data(),
        .across = across.data(),
        .in = in.data(),
        .res = res.data(),
        .mid = mid.get(),
        .row = row.data(),
    };
    if (loops != blur::Loops::wide || blur::fastest_loops() != blur::Loops::wide) blur_kernel::run<Pixels>(job);
    else if constexpr (std::is_same_v<Pixels, blur_kernel::Opaque>) blur_kernel::wide_opaque(job);
    else blur_kernel::wide_weighted(job);
}

// Weights of the sampled Gaussian for every position of a line of n pixels, taps = 2 radius + 1
// a position, in fixed point, each position's taps inside the line renormalised to sum to exactly
// 1 (the rounding remainder goes to the middle tap); taps outside the line are 0.
std::vector<std::int16_t> short_weights(float sigma, std::size_t radius, std::size_t n) {
    const std::size_t taps = 2 * radius + 1;
    std::vector<double> g(taps);
    for (std::size_t k = 0; k < taps; ++k) {
        const double d = static_cast<double>(k) - static_cast<double>(radius);
        g[k] = std::exp(-d * d / (2.0 * static_cast<double>(sigma) * sigma));
    }
    constexpr std::int32_t one = std::int32_t{1} << blur_kernel::weight_bits;
    std::vector<std::int16_t> weights(n * taps, 0);
    for (std::size_t x = 0; x < n; ++x) {
        const auto inside = [&](std::size_t k) { return x + k >= radius && x + k - radius < n; };
        double total = 0;
        for (std::size_t k = 0; k < taps; ++k)
            if (inside(k)) total += g[k];
        std::int32_t given = 0;
        for (std::size_t k = 0; k < taps; ++k) {
            if (!inside(k)) continue;
            const auto weight = static_cast<std::int32_t>(std::lround(g[k] / total * one));
            weights[x * taps + k] = static_cast<std::int16_t>(weight);
            given += weight;
        }
        weights[x * taps + radius] = static_cast<std::int16_t>(weights[x * taps + radius] + (one - given));
    }
    return weights;
}

// Below this strength an opaque region takes the short exact kernel: its 2 * ceil(4 sigma) + 1
// taps (in symmetric pairs) cost less than the recursive filter's fixed work, and it is exact up
// to its fixed point. Measured at 1920 x 1080: 0.45 x the recursive filter's time at sigma 0.5,
// 0.65 x at 1, the same at 2, so above 2 the recursive filter stays. The kernel is cut at 4 sigma,
// where the Gaussian's tail holds 6e-5 of it.
constexpr float short_below = 2.0f;

void blur_short(Image& image, blur::Region region, float sigma, blur::Loops loops) {
    const std::size_t w = region.width, h = region.height;
    const auto radius = static_cast<std::size_t>(std::ceil(4.0f * sigma));
    const std::size_t taps = 2 * radius + 1;
    const std::vector<std::int16_t> across = short_weights(sigma, radius, w), down = short_weights(sigma, radius, h);
    std::vector<std::int16_t> ring(taps * w * 4);
    std::vector<std::int32_t> sums(w * 4);
    const blur_kernel::ShortJob job{
        .pixels = image.pixels.data() + offset(image, region.x, region.y),
        .row_bytes = std::size_t{image.width} * 4,
        .width = w,
        .height = h,
        .radius = radius,
        .across = across.data(),
        .down = down.data(),
        .ring = ring.data(),
        .sums = sums.data(),
    };
    if (loops == blur::Loops::wide && blur::fastest_loops() == blur::Loops::wide) blur_kernel::wide_short(job);
    else blur_kernel::run_short(job);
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

Loops fastest_loops() {
    static const Loops fastest = blur_kernel::wide_built && avx2_present() ? Loops::wide : Loops::baseline;
    return fastest;
}

void weighted(Image& image, Region region, float sigma, Loops loops) {
    blur_region<blur_kernel::Weighted>(image, region, sigma, loops);
}

void opaque(Image& image, Region region, float sigma, Loops loops) {
    if (region.width == 0 || region.height == 0) return;
    if (sigma < short_below) blur_short(image, region, sigma, loops);
    else blur_region<blur_kernel::Opaque>(image, region, sigma, loops);
}

}  // namespace blur

void gaussian_blur_region(Image& image, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                          float sigma) {
    assert(valid(image));
    x = std::min(x, image.width);
    y = std::min(y, image.height);
    const blur::Region region{x, y, std::min(width, image.width - x), std::min(height, image.height - y)};
    sigma = sigma >= 1.0f ? std::min(sigma, 80.0f) : 1.0f;  // a NaN becomes 1 too
    if (all_opaque(image, region)) blur::opaque(image, region, sigma);
    else blur::weighted(image, region, sigma);
}

Image gaussian_blur(const Image& patch, float sigma) {
    Image out = patch;
    gaussian_blur_region(out, 0, 0, patch.width, patch.height, sigma);
    return out;
}

}  // namespace image
