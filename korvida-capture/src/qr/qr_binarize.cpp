#include "qr/qr_binarize.hpp"

#include <algorithm>
#include <cmath>

namespace qr {
namespace {

constexpr int block_size = 8;
// Blocks with less contrast than this are treated as flat: they take their neighbours'
// threshold instead of splitting JPEG noise into black and white.
constexpr int min_contrast = 24;

}  // namespace

bool Binary::sample(double x, double y) const {
    // Pixel centres sit at half-integer coordinates.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    if (!(fx > -1.0 && fy > -1.0 && fx < width && fy < height)) return false;
    const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, width - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, height - 1);
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const double ax = std::clamp(fx - x0, 0.0, 1.0);
    const double ay = std::clamp(fy - y0, 0.0, 1.0);
    auto px = [&](int px_x, int px_y) {
        return static_cast<double>(grey[static_cast<std::size_t>(px_y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px_x)]);
    };
    const double value = (px(x0, y0) * (1 - ax) + px(x1, y0) * ax) * (1 - ay) +
                         (px(x0, y1) * (1 - ax) + px(x1, y1) * ax) * ay;
    const int bx = std::min(static_cast<int>(x) / block_size, blocks_x - 1);
    const int by = std::min(static_cast<int>(y) / block_size, blocks_y - 1);
    const double threshold = thresholds[static_cast<std::size_t>(by) * static_cast<std::size_t>(blocks_x) + static_cast<std::size_t>(bx)];
    return (value <= threshold) != inverted;
}

Binary binarize(std::span<const std::uint8_t> grey, int width, int height) {
    Binary b;
    b.width = width;
    b.height = height;
    b.grey = grey;
    b.blocks_x = (width + block_size - 1) / block_size;
    b.blocks_y = (height + block_size - 1) / block_size;
    const auto stride = static_cast<std::size_t>(width);
    const auto block_index = [&](int bx, int by) {
        return static_cast<std::size_t>(by) * static_cast<std::size_t>(b.blocks_x) + static_cast<std::size_t>(bx);
    };

    // The level of each block: its mean where it has contrast, otherwise a guess that keeps flat
    // areas light unless their neighbourhood says they are dark.
    std::vector<int> level(static_cast<std::size_t>(b.blocks_x) * static_cast<std::size_t>(b.blocks_y));
    for (int by = 0; by < b.blocks_y; ++by) {
        const int y0 = std::max(0, std::min(by * block_size, height - block_size));
        const int y1 = std::min(height, y0 + block_size);
        for (int bx = 0; bx < b.blocks_x; ++bx) {
            const int x0 = std::max(0, std::min(bx * block_size, width - block_size));
            const int x1 = std::min(width, x0 + block_size);
            int sum = 0;
            int lo = 255;
            int hi = 0;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* row = grey.data() + static_cast<std::size_t>(y) * stride;
                for (int x = x0; x < x1; ++x) {
                    sum += row[x];
                    lo = std::min<int>(lo, row[x]);
                    hi = std::max<int>(hi, row[x]);
                }
            }
            int value = sum / ((x1 - x0) * (y1 - y0));
            if (hi - lo <= min_contrast) {
                value = lo / 2;
                if (bx > 0 && by > 0) {
                    const int neighbours = (level[block_index(bx, by - 1)] + 2 * level[block_index(bx - 1, by)] +
                                            level[block_index(bx - 1, by - 1)]) / 4;
                    if (lo < neighbours) value = neighbours;
                }
            }
            level[block_index(bx, by)] = value;
        }
    }

    // Each block's threshold is the mean level of the 5 x 5 blocks around it.
    b.thresholds.resize(level.size());
    for (int by = 0; by < b.blocks_y; ++by) {
        for (int bx = 0; bx < b.blocks_x; ++bx) {
            int sum = 0;
            int count = 0;
            for (int ny = std::max(0, by - 2); ny <= std::min(b.blocks_y - 1, by + 2); ++ny)
                for (int nx = std::max(0, bx - 2); nx <= std::min(b.blocks_x - 1, bx + 2); ++nx) {
                    sum += level[block_index(nx, ny)];
                    ++count;
                }
            b.thresholds[block_index(bx, by)] = static_cast<std::uint8_t>(sum / count);
        }
    }

    b.dark.resize(grey.size());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = grey.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = b.dark.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* thresholds = b.thresholds.data() + static_cast<std::size_t>(y / block_size) * static_cast<std::size_t>(b.blocks_x);
        for (int x = 0; x < width; ++x) out[x] = row[x] <= thresholds[x / block_size] ? 1 : 0;
    }
    return b;
}

}  // namespace qr
