#include "qr/qr_binarize.hpp"

#include <algorithm>
#include <cmath>

namespace qr {
namespace {

constexpr int block_size = 8;
// Blocks with less contrast than this are treated as flat: they take their neighbours'
// threshold instead of splitting JPEG noise into black and white.
constexpr int min_contrast = 24;
// The faint reading's floor: a grey-on-grey code at 1.2:1 on a mid-grey background differs by
// about a dozen levels, a few less once blurred; flat screen areas differ by none.
constexpr int min_faint_contrast = 5;
// Stronger edges were the ordinary reading's to use. Near a faint code they are the edge of the
// grey panel it sits on or black text beside it, and a threshold drawn towards them turns the
// code's quiet zone dark.
constexpr int max_faint_contrast = 64;

std::size_t block_index(int bx, int by, int blocks_x) {
    return static_cast<std::size_t>(by) * static_cast<std::size_t>(blocks_x) + static_cast<std::size_t>(bx);
}

struct BlockStats {
    std::vector<int> mean;
    std::vector<std::uint8_t> lo;
    std::vector<std::uint8_t> hi;
};

// Mean, darkest and lightest pixel of every block. The last row and column of blocks are moved
// inwards to lie whole inside the image, so every block sees 8 x 8 pixels where the image has
// that many. Column totals over a band of rows come first, which the compiler vectorises.
BlockStats block_stats(std::span<const std::uint8_t> grey, int width, int height, int blocks_x, int blocks_y) {
    const auto count = static_cast<std::size_t>(blocks_x) * static_cast<std::size_t>(blocks_y);
    BlockStats s{std::vector<int>(count), std::vector<std::uint8_t>(count), std::vector<std::uint8_t>(count)};
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::uint16_t> sums(w);
    std::vector<std::uint8_t> los(w);
    std::vector<std::uint8_t> his(w);
    for (int by = 0; by < blocks_y; ++by) {
        const int y0 = std::max(0, std::min(by * block_size, height - block_size));
        const int y1 = std::min(height, y0 + block_size);
        const std::uint8_t* first = grey.data() + static_cast<std::size_t>(y0) * w;
        std::copy_n(first, w, los.begin());
        std::copy_n(first, w, his.begin());
        std::copy_n(first, w, sums.begin());
        for (int y = y0 + 1; y < y1; ++y) {
            const std::uint8_t* row = grey.data() + static_cast<std::size_t>(y) * w;
            for (std::size_t x = 0; x < w; ++x) {
                sums[x] = static_cast<std::uint16_t>(sums[x] + row[x]);
                los[x] = std::min(los[x], row[x]);
                his[x] = std::max(his[x], row[x]);
            }
        }
        for (int bx = 0; bx < blocks_x; ++bx) {
            const int x0 = std::max(0, std::min(bx * block_size, width - block_size));
            const int x1 = std::min(width, x0 + block_size);
            int sum = 0;
            std::uint8_t lo = 255;
            std::uint8_t hi = 0;
            for (int x = x0; x < x1; ++x) {
                sum += sums[static_cast<std::size_t>(x)];
                lo = std::min(lo, los[static_cast<std::size_t>(x)]);
                hi = std::max(hi, his[static_cast<std::size_t>(x)]);
            }
            const std::size_t i = block_index(bx, by, blocks_x);
            s.mean[i] = sum / ((x1 - x0) * (y1 - y0));
            s.lo[i] = lo;
            s.hi[i] = hi;
        }
    }
    return s;
}

// Calls visit with the index of each of the up to 5 x 5 blocks centred on (bx, by).
template <typename Visit>
void around(int bx, int by, int blocks_x, int blocks_y, Visit visit) {
    for (int ny = std::max(0, by - 2); ny <= std::min(blocks_y - 1, by + 2); ++ny)
        for (int nx = std::max(0, bx - 2); nx <= std::min(blocks_x - 1, bx + 2); ++nx)
            visit(block_index(nx, ny, blocks_x));
}

// Ordinary contrast: the level of a block is its mean where it has contrast, otherwise a guess
// that keeps flat areas light unless their neighbourhood says they are dark. Each threshold is
// the mean level of the 5 x 5 blocks around.
std::vector<std::uint8_t> ordinary_thresholds(const BlockStats& s, int blocks_x, int blocks_y) {
    const auto index = [&](int bx, int by) { return block_index(bx, by, blocks_x); };
    std::vector<int> level(s.mean.size());
    for (int by = 0; by < blocks_y; ++by) {
        for (int bx = 0; bx < blocks_x; ++bx) {
            const std::size_t i = index(bx, by);
            int value = s.mean[i];
            if (s.hi[i] - s.lo[i] <= min_contrast) {
                value = s.lo[i] / 2;
                if (bx > 0 && by > 0) {
                    const int neighbours =
                        (level[index(bx, by - 1)] + 2 * level[index(bx - 1, by)] + level[index(bx - 1, by - 1)]) / 4;
                    if (s.lo[i] < neighbours) value = neighbours;
                }
            }
            level[i] = value;
        }
    }
    std::vector<std::uint8_t> thresholds(level.size());
    for (int by = 0; by < blocks_y; ++by) {
        for (int bx = 0; bx < blocks_x; ++bx) {
            int sum = 0;
            int count = 0;
            around(bx, by, blocks_x, blocks_y, [&](std::size_t i) {
                sum += level[i];
                ++count;
            });
            thresholds[index(bx, by)] = static_cast<std::uint8_t>(sum / count);
        }
    }
    return thresholds;
}

// Faint contrast: only blocks with some contrast but no strong edge take part, each weighted by
// the inverse square of its range, so that the faintest structure around, a grey-on-grey code,
// sets its own thresholds. Flat blocks keep their levels out of it: the quiet zone of a faint
// code is flat, and its level would be a guess from far away. Where no block around takes part,
// the threshold lies below every pixel and the area reads light.
std::vector<std::uint8_t> faint_thresholds(const BlockStats& s, int blocks_x, int blocks_y) {
    std::vector<double> weight(s.mean.size());
    for (std::size_t i = 0; i < weight.size(); ++i) {
        const int range = s.hi[i] - s.lo[i];
        weight[i] = range >= min_faint_contrast && range <= max_faint_contrast ? 1.0 / (range * range) : 0.0;
    }
    std::vector<std::uint8_t> thresholds(weight.size());
    for (int by = 0; by < blocks_y; ++by) {
        for (int bx = 0; bx < blocks_x; ++bx) {
            double sum = 0;
            double total = 0;
            around(bx, by, blocks_x, blocks_y, [&](std::size_t i) {
                sum += weight[i] * s.mean[i];
                total += weight[i];
            });
            const std::size_t i = block_index(bx, by, blocks_x);
            thresholds[i] = total > 0 ? static_cast<std::uint8_t>(sum / total) : static_cast<std::uint8_t>(s.lo[i] / 2);
        }
    }
    return thresholds;
}

}  // namespace

bool Binary::sample(double x, double y) const {
    // Pixel centres sit at half-integer coordinates.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    if (!(fx > -1.0 && fy > -1.0 && fx < width && fy < height)) return false;
    // Both are above -1 here, so truncation after adding one floors them without a library call;
    // this runs for every module of every guess.
    const int xi = static_cast<int>(fx + 1.0) - 1;
    const int yi = static_cast<int>(fy + 1.0) - 1;
    const int x0 = std::max(xi, 0);
    const int y0 = std::max(yi, 0);
    const int x1 = std::min(xi + 1, width - 1);
    const int y1 = std::min(yi + 1, height - 1);
    const double ax = fx - xi;
    const double ay = fy - yi;
    const auto w = static_cast<std::size_t>(width);
    const std::uint8_t* top = grey.data() + static_cast<std::size_t>(y0) * w;
    const std::uint8_t* bottom = grey.data() + static_cast<std::size_t>(y1) * w;
    const double upper = top[x0] + (top[x1] - top[x0]) * ax;
    const double lower = bottom[x0] + (bottom[x1] - bottom[x0]) * ax;
    const double value = upper + (lower - upper) * ay;
    const int bx = std::min(static_cast<int>(x) / block_size, blocks_x - 1);
    const int by = std::min(static_cast<int>(y) / block_size, blocks_y - 1);
    const double threshold = thresholds[block_index(bx, by, blocks_x)];
    return (value <= threshold) != inverted;
}

Binary binarize(std::span<const std::uint8_t> grey, int width, int height, Contrast contrast) {
    Binary b;
    b.width = width;
    b.height = height;
    b.grey = grey;
    b.blocks_x = (width + block_size - 1) / block_size;
    b.blocks_y = (height + block_size - 1) / block_size;
    const BlockStats stats = block_stats(grey, width, height, b.blocks_x, b.blocks_y);
    b.thresholds = contrast == Contrast::ordinary ? ordinary_thresholds(stats, b.blocks_x, b.blocks_y)
                                                  : faint_thresholds(stats, b.blocks_x, b.blocks_y);

    // Each row compares against its band's thresholds spread out to one per pixel, a loop the
    // compiler turns into wide compares.
    const auto w = static_cast<std::size_t>(width);
    b.dark.resize(grey.size());
    std::vector<std::uint8_t> spread(w);
    for (int y = 0; y < height; ++y) {
        if (y % block_size == 0) {
            const std::uint8_t* band =
                b.thresholds.data() + static_cast<std::size_t>(y / block_size) * static_cast<std::size_t>(b.blocks_x);
            for (std::size_t x = 0; x < w; ++x) spread[x] = band[x / block_size];
        }
        const std::uint8_t* row = grey.data() + static_cast<std::size_t>(y) * w;
        std::uint8_t* out = b.dark.data() + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x) out[x] = row[x] <= spread[x] ? 1 : 0;
    }
    return b;
}

}  // namespace qr
