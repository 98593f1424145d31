#include "capture/rows.hpp"

#include <algorithm>
#include <cassert>

namespace stitch {

namespace {

constexpr std::uint64_t fnv_offset_basis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

// Squared difference of the red, green and blue of the even samples (0, 2, ..., 20): the odd
// samples only sharpen the hash, so the tolerant comparison reads half the bytes.
std::uint64_t even_sample_distance(const Signature& a, const Signature& b) {
    std::uint64_t sum = 0;
    for (std::size_t sample = 0; sample < signature_samples; sample += 2) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const std::size_t at = 3 * sample + channel;
            const int d = int{a[at]} - int{b[at]};
            sum += static_cast<std::uint64_t>(d * d);
        }
    }
    return sum;
}

constexpr std::uint64_t compared_bytes_per_row = 3 * (signature_samples / 2);

}  // namespace

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = fnv_offset_basis;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= fnv_prime;
    }
    return hash;
}

std::uint32_t sample_column(std::uint32_t width, std::uint32_t k) {
    const std::uint64_t column = (std::uint64_t{k} + 1) * width / (signature_samples + 1);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(width - 1, column));
}

Rows Rows::build(const image::Image& frame) {
    assert(frame.width >= 1 && frame.height >= 1 && image::valid(frame));
    std::array<std::size_t, signature_samples> columns{};
    for (std::uint32_t k = 0; k < signature_samples; ++k) {
        columns[k] = std::size_t{sample_column(frame.width, k)} * 4;
    }
    Rows result;
    result.rows.resize(frame.height);
    result.hashes.resize(frame.height);
    const std::size_t stride = std::size_t{frame.width} * 4;
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels.data() + y * stride;
        Signature& signature = result.rows[y];
        for (std::uint32_t k = 0; k < signature_samples; ++k) {
            std::copy_n(row + columns[k], 3, signature.begin() + 3 * k);
        }
        result.hashes[y] = fnv1a(signature);
    }
    return result;
}

double Rows::alignment_error(const Rows& other, std::uint32_t start, std::uint32_t count,
                             std::uint32_t offset, std::uint32_t step) const {
    assert(step >= 1);
    const std::uint32_t margin = count == 0 ? 0 : std::min<std::uint32_t>(3, (count - 1) / 2);
    const std::uint32_t span = count - 2 * margin;
    const std::uint64_t samples = (std::uint64_t{span} + step - 1) / step;
    if (samples == 0) return 0.0;
    std::uint64_t sum = 0;
    std::size_t i = std::size_t{start} + margin;
    for (std::uint64_t j = 0; j < samples; ++j, i += step) {
        sum += even_sample_distance(rows[i], other.rows[i + offset]);
    }
    return static_cast<double>(sum) / static_cast<double>(samples * compared_bytes_per_row);
}

}  // namespace stitch
