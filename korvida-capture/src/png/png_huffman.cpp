#include "png/png_huffman.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace png {

namespace {

constexpr int longest_code = 15;

struct Leaf {
    std::uint32_t frequency;
    std::uint16_t symbol;
};

// Depths of the leaves of a Huffman tree over leaves sorted by ascending frequency, built with
// two queues (the leaves, and the inner nodes, which are created in ascending weight order), so
// no heap is needed. Every node's parent has a larger index, so depths follow in one pass back.
std::vector<int> huffman_depths(const std::vector<Leaf>& leaves) {
    const std::size_t n = leaves.size();
    std::vector<std::uint64_t> weight(2 * n - 1);
    std::vector<std::size_t> parent(2 * n - 1);
    for (std::size_t i = 0; i < n; ++i) weight[i] = leaves[i].frequency;
    std::size_t next_leaf = 0, next_inner = n;
    const auto take_smallest = [&](std::size_t created) {
        if (next_leaf < n && (next_inner == created || weight[next_leaf] <= weight[next_inner])) return next_leaf++;
        return next_inner++;
    };
    for (std::size_t created = n; created < 2 * n - 1; ++created) {
        const std::size_t first = take_smallest(created);
        const std::size_t second = take_smallest(created);
        weight[created] = weight[first] + weight[second];
        parent[first] = parent[second] = created;
    }
    std::vector<int> depth(2 * n - 1, 0);
    for (std::size_t i = 2 * n - 1; i-- > 0;) {
        if (i != 2 * n - 2) depth[i] = depth[parent[i]] + 1;
    }
    depth.resize(n);
    return depth;
}

// How many codes of each length, with every code longer than max_bits cut to max_bits and the
// tree made valid again: each step drops one leaf from the deepest level and splits the deepest
// leaf above it into two, which removes exactly one unit of overflow from the Kraft sum.
std::array<std::uint32_t, longest_code + 1> limited_counts(const std::vector<int>& depths, int max_bits) {
    std::array<std::uint32_t, longest_code + 1> count{};
    for (int d : depths) ++count[static_cast<std::size_t>(std::min(d, max_bits))];
    const auto top = static_cast<std::size_t>(max_bits);
    std::uint64_t kraft = 0;
    for (std::size_t bits = 1; bits <= top; ++bits) kraft += std::uint64_t{count[bits]} << (top - bits);
    for (; kraft > (std::uint64_t{1} << top); --kraft) {
        --count[top];
        for (std::size_t bits = top - 1; bits > 0; --bits) {
            if (count[bits] > 0) {
                --count[bits];
                count[bits + 1] += 2;
                break;
            }
        }
    }
    return count;
}

}  // namespace

void code_lengths(std::span<const std::uint32_t> frequencies, int max_bits, std::span<std::uint8_t> lengths) {
    std::fill(lengths.begin(), lengths.end(), std::uint8_t{0});
    std::vector<Leaf> leaves;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (frequencies[s] > 0) leaves.push_back({frequencies[s], static_cast<std::uint16_t>(s)});
    }
    for (std::size_t s = 0; leaves.size() < 2 && s < frequencies.size(); ++s) {
        if (frequencies[s] == 0) leaves.push_back({0, static_cast<std::uint16_t>(s)});
    }
    std::sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) {
        return a.frequency != b.frequency ? a.frequency < b.frequency : a.symbol < b.symbol;
    });
    const auto count = limited_counts(huffman_depths(leaves), max_bits);
    // The rarest symbols take the longest codes.
    std::size_t next = 0;
    for (std::size_t bits = static_cast<std::size_t>(max_bits); bits > 0; --bits) {
        for (std::uint32_t k = 0; k < count[bits]; ++k)
            lengths[leaves[next++].symbol] = static_cast<std::uint8_t>(bits);
    }
}

void canonical_codes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes) {
    std::array<std::uint32_t, longest_code + 2> count{};
    for (std::uint8_t length : lengths) ++count[length];
    count[0] = 0;
    std::array<std::uint32_t, longest_code + 2> next{};
    for (std::size_t bits = 1; bits <= longest_code; ++bits) next[bits] = (next[bits - 1] + count[bits - 1]) << 1;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const std::uint8_t length = lengths[s];
        if (length == 0) {
            codes[s] = 0;
            continue;
        }
        std::uint32_t code = next[length]++;
        std::uint32_t reversed = 0;
        for (std::uint8_t b = 0; b < length; ++b, code >>= 1) reversed = reversed << 1 | (code & 1);
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

}  // namespace png
