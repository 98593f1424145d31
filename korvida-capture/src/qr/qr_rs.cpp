#include "qr/qr_rs.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace qr {
namespace {

struct Field {
    std::array<std::uint8_t, 512> exp{};  // doubled so that exp[log a + log b] needs no modulo
    std::array<int, 256> log{};

    Field() {
        std::size_t x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x);
            log[x] = i;
            x <<= 1;
            if (x & 0x100) x ^= 0x11D;
        }
        for (std::size_t i = 255; i < 512; ++i) exp[i] = exp[i - 255];
    }
};

const Field& field() {
    static const Field f;
    return f;
}

std::uint8_t gf_pow_alpha(int power) {
    power %= 255;
    if (power < 0) power += 255;
    return field().exp[static_cast<std::size_t>(power)];
}

std::uint8_t gf_inv(std::uint8_t a) { return field().exp[static_cast<std::size_t>(255 - field().log[a])]; }

// Polynomials below are stored lowest degree first.
std::uint8_t eval_low_first(const std::vector<std::uint8_t>& poly, std::uint8_t x) {
    std::uint8_t y = 0;
    for (auto it = poly.rbegin(); it != poly.rend(); ++it) y = static_cast<std::uint8_t>(gf_mul(y, x) ^ *it);
    return y;
}

// Berlekamp-Massey: the shortest error locator Lambda with Lambda(0) = 1 that generates the
// syndromes.
std::vector<std::uint8_t> error_locator(const std::vector<std::uint8_t>& syndromes) {
    std::vector<std::uint8_t> lambda{1};
    std::vector<std::uint8_t> previous{1};
    int length = 0;
    std::size_t shift = 1;
    std::uint8_t previous_discrepancy = 1;
    for (std::size_t n = 0; n < syndromes.size(); ++n) {
        std::uint8_t discrepancy = syndromes[n];
        for (std::size_t i = 1; i <= static_cast<std::size_t>(length) && i < lambda.size(); ++i)
            discrepancy ^= gf_mul(lambda[i], syndromes[n - i]);
        if (discrepancy == 0) {
            ++shift;
            continue;
        }
        const std::uint8_t scale = gf_mul(discrepancy, gf_inv(previous_discrepancy));
        std::vector<std::uint8_t> updated = lambda;
        if (updated.size() < previous.size() + shift) updated.resize(previous.size() + shift, 0);
        for (std::size_t i = 0; i < previous.size(); ++i) updated[i + shift] ^= gf_mul(scale, previous[i]);
        if (2 * length <= static_cast<int>(n)) {
            previous = lambda;
            length = static_cast<int>(n) + 1 - length;
            previous_discrepancy = discrepancy;
            shift = 1;
        } else {
            ++shift;
        }
        lambda = std::move(updated);
    }
    lambda.resize(static_cast<std::size_t>(length) + 1, 0);
    return lambda;
}

}  // namespace

std::uint8_t gf_mul(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0) return 0;
    return field().exp[static_cast<std::size_t>(field().log[a] + field().log[b])];
}

void rs_encode(std::span<std::uint8_t> block, int ec_count) {
    // Generator (x - alpha^0)...(x - alpha^(ec-1)), highest degree first, leading 1 dropped.
    const auto ec = static_cast<std::size_t>(ec_count);
    std::vector<std::uint8_t> generator(ec, 0);
    generator.back() = 1;
    for (int root = 0; root < ec_count; ++root) {
        const std::uint8_t r = gf_pow_alpha(root);
        for (std::size_t i = 0; i < ec; ++i) {
            generator[i] = gf_mul(generator[i], r);
            if (i + 1 < ec) generator[i] ^= generator[i + 1];
        }
    }
    const std::size_t data_count = block.size() - static_cast<std::size_t>(ec_count);
    std::vector<std::uint8_t> remainder(static_cast<std::size_t>(ec_count), 0);
    for (std::size_t i = 0; i < data_count; ++i) {
        const std::uint8_t factor = block[i] ^ remainder.front();
        std::rotate(remainder.begin(), remainder.begin() + 1, remainder.end());
        remainder.back() = 0;
        for (std::size_t j = 0; j < ec; ++j) remainder[j] ^= gf_mul(generator[j], factor);
    }
    std::copy(remainder.begin(), remainder.end(), block.begin() + static_cast<std::ptrdiff_t>(data_count));
}

bool rs_correct(std::span<std::uint8_t> block, int ec_count, int max_errors) {
    const int n = static_cast<int>(block.size());
    if (ec_count <= 0 || ec_count >= n || n > 255) return false;

    // S_i = r(alpha^i), with r's highest-degree coefficient first in the block.
    std::vector<std::uint8_t> syndromes(static_cast<std::size_t>(ec_count));
    bool clean = true;
    for (int i = 0; i < ec_count; ++i) {
        const std::uint8_t x = gf_pow_alpha(i);
        std::uint8_t y = 0;
        for (std::uint8_t c : block) y = static_cast<std::uint8_t>(gf_mul(y, x) ^ c);
        syndromes[static_cast<std::size_t>(i)] = y;
        clean = clean && y == 0;
    }
    if (clean) return true;

    const std::vector<std::uint8_t> lambda = error_locator(syndromes);
    const int errors = static_cast<int>(lambda.size()) - 1;
    if (errors == 0 || errors > max_errors || 2 * errors > ec_count) return false;

    // Chien search: an error at degree d makes alpha^-d a root of Lambda. Degrees past the
    // (shortened) block length are impossible and mean the pattern is uncorrectable.
    std::vector<int> degrees;
    for (int d = 0; d < n; ++d)
        if (eval_low_first(lambda, gf_pow_alpha(-d)) == 0) degrees.push_back(d);
    if (static_cast<int>(degrees.size()) != errors) return false;

    // Forney with first root alpha^0: e = X * Omega(X^-1) / Lambda'(X^-1), Omega = S * Lambda mod x^ec.
    const auto ec = static_cast<std::size_t>(ec_count);
    const auto found = static_cast<std::size_t>(errors);
    std::vector<std::uint8_t> omega(ec, 0);
    for (std::size_t i = 0; i < ec; ++i)
        for (std::size_t j = 0; j <= i && j <= found; ++j) omega[i] ^= gf_mul(syndromes[i - j], lambda[j]);
    std::vector<std::uint8_t> derivative;
    for (std::size_t i = 1; i <= found; ++i) derivative.push_back(i % 2 == 1 ? lambda[i] : 0);
    for (int d : degrees) {
        const std::uint8_t x = gf_pow_alpha(d);
        const std::uint8_t x_inv = gf_pow_alpha(-d);
        const std::uint8_t denominator = eval_low_first(derivative, x_inv);
        if (denominator == 0) return false;
        const std::uint8_t magnitude = gf_mul(gf_mul(x, eval_low_first(omega, x_inv)), gf_inv(denominator));
        block[static_cast<std::size_t>(n - 1 - d)] ^= magnitude;
    }

    // A miscorrection beyond the code's reach can still leave nonzero syndromes: check them.
    for (int i = 0; i < ec_count; ++i) {
        const std::uint8_t x = gf_pow_alpha(i);
        std::uint8_t y = 0;
        for (std::uint8_t c : block) y = static_cast<std::uint8_t>(gf_mul(y, x) ^ c);
        if (y != 0) return false;
    }
    return true;
}

}  // namespace qr
