// Length-limited prefix codes: complete (a decoder accepts only complete codes), never longer
// than the limit, as short as Huffman's when the limit does not bind, and canonical as RFC 1951
// assigns them.
#include "png/png_huffman.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <queue>
#include <random>
#include <vector>

namespace {

// The Kraft sum scaled by 2^15: exactly 2^15 for a complete code.
std::uint64_t kraft(const std::vector<std::uint8_t>& lengths) {
    // A code of length l takes up 2^(15 - l) of the 2^15 possible 15-bit words, so lengths {1, 2,
    // 2} give 16384 + 8192 + 8192 = 32768. A smaller sum leaves bit patterns without a symbol, a
    // larger one means that codes overlap.
    std::uint64_t sum = 0;
    for (auto l : lengths) {
        // Length 0 marks an unused symbol and has to be skipped, since it would count as the whole
        // space. The shift needs lengths of at most 15.
        if (l > 0) sum += std::uint64_t{1} << (15 - l);
    }
    return sum;
}

std::uint64_t cost(const std::vector<std::uint32_t>& frequencies, const std::vector<std::uint8_t>& lengths) {
    std::uint64_t sum = 0;
    for (std::size_t s = 0; s < frequencies.size(); ++s) sum += std::uint64_t{frequencies[s]} * lengths[s];
    return sum;
}

// The total bits of an unrestricted Huffman code: the sum of all merged weights.
std::uint64_t huffman_cost(const std::vector<std::uint32_t>& frequencies) {
    // std::greater makes the queue a min-heap, so top() is the lightest tree. Weights {1, 1, 2}
    // merge as 1 + 1 = 2 and 2 + 2 = 4, total 6, which equals 1 * 2 + 1 * 2 + 2 * 1 bits. Fewer
    // than two used symbols give 0.
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> queue;
    for (auto f : frequencies) {
        if (f > 0) queue.push(f);
    }
    std::uint64_t total = 0;
    while (queue.size() > 1) {
        const std::uint64_t a = queue.top();
        queue.pop();
        const std::uint64_t b = queue.top();
        queue.pop();
        total += a + b;
        queue.push(a + b);
    }
    return total;
}

struct Case {
    const char* name;
    std::vector<std::uint32_t> frequencies;
    int max_bits;
    bool limit_binds;
};

std::vector<std::uint32_t> fibonacci(std::size_t n) {
    // Fibonacci weights drive a Huffman tree to its greatest depth, n - 1 levels for n symbols, so
    // 19 counts want 18 bits. An n below 2 still returns two entries.
    std::vector<std::uint32_t> f = {1, 1};
    while (f.size() < n) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    return f;
}

std::vector<std::uint32_t> random_frequencies(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> f(n);
    // About a quarter of the symbols stay unused; the others lie between 10000 and 109999, close
    // enough together to keep the tree shallow.
    for (auto& v : f) v = rng() % 4 == 0 ? 0 : 10'000 + static_cast<std::uint32_t>(rng() % 100'000);
    return f;
}

TEST(PngHuffman, CodesAreCompleteWithinTheLimitAndOptimalWhenItDoesNotBind) {
    const Case cases[] =
        {
            {"two symbols", {5, 9}, 15, false},
            {"even frequencies", std::vector<std::uint32_t>(286, 7), 15, false},
            {"random literal counts", random_frequencies(286, 1), 15, false},
            {"random with a few huge counts",
             [] {
        auto f = random_frequencies(286, 2);
        f[0] = 5'000'000;
        f[255] = 2'000'000;
        return f;
             }(),
             15, false},
            {"fibonacci counts want 24 bits, get 15", fibonacci(25), 15, true},
            {"fibonacci counts for the 7-bit code-length code", fibonacci(19), 7, true},
            {"skewed counts over the distance symbols",
             [] {
        std::vector<std::uint32_t> f(30);
        // Symbols 0 to 24 weigh 1 to 2^24 and symbols 25 to 29 start again at 1. Weights that
        // double add a level each, far past 15.
        for (std::size_t i = 0; i < f.size(); ++i) f[i] = 1u << (i % 25);
        return f;
             }(),
             15, true},
               };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> lengths(c.frequencies.size());
        png::code_lengths(c.frequencies, c.max_bits, lengths);
        EXPECT_EQ(kraft(lengths), std::uint64_t{1} << 15) << "complete";
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            EXPECT_LE(lengths[s], c.max_bits);
            EXPECT_EQ(lengths[s] == 0, c.frequencies[s] == 0) << "symbol " << s;
        }
        if (c.limit_binds) {
            EXPECT_GT(cost(c.frequencies, lengths), huffman_cost(c.frequencies));
        } else {
            // Total costs are compared rather than single lengths, because ties between weights
            // allow different sets of lengths that are equally short.
            EXPECT_EQ(cost(c.frequencies, lengths), huffman_cost(c.frequencies));
        }
    }
}

TEST(PngHuffman, FewerThanTwoSymbolsStillGiveACompleteCode) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> frequencies;
        std::vector<std::uint8_t> lengths;
    } cases[] = {
        {"no symbol", {0, 0, 0}, {1, 1, 0}},
        {"one symbol, first", {4, 0, 0}, {1, 1, 0}},
        {"one symbol, last", {0, 0, 9}, {1, 0, 1}},
    };
    // A lone symbol is paired with the lowest-numbered other one, and without any symbol 0 and 1
    // are taken, so that two one-bit codes fill the space.
    for (const auto& c : cases) {
        std::vector<std::uint8_t> lengths(c.frequencies.size());
        png::code_lengths(c.frequencies, 15, lengths);
        EXPECT_EQ(lengths, c.lengths) << c.name;
    }
}

// RFC 1951, 3.2.2: lengths (3, 3, 3, 3, 3, 2, 4, 4) give 010 011 100 101 110 00 1110 1111,
// stored here bit-reversed.
TEST(PngHuffman, CanonicalCodesFollowTheRfcExampleBitReversed) {
    const std::vector<std::uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4, 0};
    std::vector<std::uint16_t> codes(lengths.size());
    png::canonical_codes(lengths, codes);
    // Deflate sends a Huffman code from its top bit but fills bytes from the low bit, hence the
    // reversal: symbol 1 turns from 011 to 110, symbol 6 from 1110 to 0111. The last symbol has
    // length 0 and code 0.
    const std::vector<std::uint16_t> expected = {0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111, 0};
    EXPECT_EQ(codes, expected);
}

}  // namespace
