#include "capture/rows.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "image/prefetch.hpp"

namespace stitch {

namespace {

constexpr std::uint64_t fnv_offset_basis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

// 0xff on the red, green and blue bytes of the even samples (0, 2, ..., 20), 0 elsewhere. The odd
// samples only sharpen the hash; the tolerant comparison reads half the bytes. A fixed 64-byte
// masked loop (bytes 64 and 65 belong to odd sample 21) lets the compiler use vector instructions.
constexpr std::array<std::uint8_t, 64> even_samples = [] {
    std::array<std::uint8_t, 64> mask{};
    for (std::size_t i = 0; i < 63; ++i) mask[i] = (i / 3) % 2 == 0 ? 0xff : 0;
    return mask;
}();

constexpr std::uint64_t compared_bytes_per_row = 3 * (signature_samples / 2);

// At most 33 x 255^2, well inside 32 bits.
std::uint32_t even_sample_distance(const Signature& a, const Signature& b) {
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < even_samples.size(); ++i) {
        const auto d = static_cast<std::int16_t>((a[i] & even_samples[i]) - (b[i] & even_samples[i]));
        sum += d * d;
    }
    return static_cast<std::uint32_t>(sum);
}

// The sampled pixels of a row lie 4 bytes x width apart from the next row's, too far for the
// hardware to guess, and a freshly grabbed frame is rarely in cache: rows this far ahead are
// requested early.
constexpr std::uint32_t prefetch_rows_ahead = 6;

// FNV-1a of four rows side by side: one hash is a chain of dependent multiplications, four
// independent chains keep the multiplier busy.
void hash_rows(const std::vector<Signature>& rows, std::vector<std::uint64_t>& hashes) {
    std::size_t y = 0;
    for (; y + 4 <= rows.size(); y += 4) {
        std::array<std::uint64_t, 4> hash;
        hash.fill(fnv_offset_basis);
        for (std::size_t i = 0; i < signature_bytes; ++i) {
            for (std::size_t r = 0; r < 4; ++r) hash[r] = (hash[r] ^ rows[y + r][i]) * fnv_prime;
        }
        std::copy(hash.begin(), hash.end(), hashes.begin() + static_cast<std::ptrdiff_t>(y));
    }
    for (; y < rows.size(); ++y) hashes[y] = fnv1a(rows[y]);
}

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
        if (frame.height - y > prefetch_rows_ahead) {
            const std::uint8_t* ahead = row + prefetch_rows_ahead * stride;
            for (const std::size_t column : columns) cache::prefetch(ahead + column);
        }
        std::uint8_t* signature = result.rows[y].data();
        for (std::uint32_t k = 0; k < signature_samples; ++k) {
            std::memcpy(signature + 3 * k, row + columns[k], 3);
        }
    }
    hash_rows(result.rows, result.hashes);
    return result;
}

double Rows::alignment_error(const Rows& other, std::uint32_t start, std::uint32_t count, std::uint32_t offset,
                             std::uint32_t step) const {
    return *alignment_error_below(other, start, count, offset, step, std::numeric_limits<double>::infinity());
}

std::optional<double> Rows::alignment_error_below(const Rows& other, std::uint32_t start, std::uint32_t count,
                                                  std::uint32_t offset, std::uint32_t step, double bound) const {
    assert(step >= 1);
    const std::uint32_t margin = count == 0 ? 0 : std::min<std::uint32_t>(3, (count - 1) / 2);
    const std::uint32_t span = count - 2 * margin;
    const std::uint64_t samples = (std::uint64_t{span} + step - 1) / step;
    if (samples == 0) return 0.0 < bound ? std::optional<double>(0.0) : std::nullopt;
    // The partial mean only grows, and so does its rounded quotient: once it reaches the bound,
    // the full one does too.
    const auto divisor = static_cast<double>(samples * compared_bytes_per_row);
    std::uint64_t sum = 0;
    std::size_t i = std::size_t{start} + margin;
    for (std::uint64_t j = 0; j < samples; ++j, i += step) {
        sum += even_sample_distance(rows[i], other.rows[i + offset]);
        if (static_cast<double>(sum) / divisor >= bound) return std::nullopt;
    }
    return static_cast<double>(sum) / divisor;  // below the bound, or the loop would have stopped
}

}  // namespace stitch
