/*
 * Pins down longest_overlap and has_distinct on lists of 64-bit values. For the overlap, a table
 * of hand-picked lists fixes the edge cases, then naive_overlap, a slow direct search, supplies
 * the expected answer for random lists. The checks pass the text first and the pattern second, and
 * swapping them can change the result.
 */
#include "capture/overlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Values = std::vector<std::uint64_t>;

struct OverlapCase {
    const char* name;
    Values text, pattern;
    std::size_t expected;
};

TEST(StitchOverlap, LongestPrefixOfPatternEndingTheText) {
    const std::vector<OverlapCase> cases = {
        {"nothing in common", {1, 2, 3}, {4, 5, 6}, 0},
        {"equal lists", {1, 2, 3}, {1, 2, 3}, 3},
        {"text ends with the start of pattern", {9, 1, 2, 3}, {1, 2, 3, 7}, 3},
        {"the longest of several overlaps", {5, 1, 2, 1, 2, 1}, {1, 2, 1, 2, 1, 7}, 5},
        {"a failed long match falls back to a shorter one", {1, 1, 2, 1, 1, 1}, {1, 1, 1, 2}, 3},
        {"a match inside the text is no overlap", {1, 2, 3, 9}, {1, 2, 3}, 0},
        {"a whole match followed by more text", {1, 1, 1, 1}, {1, 1}, 2},
        {"pattern longer than text", {3, 4}, {3, 4, 5}, 2},
        {"empty pattern", {1, 2}, {}, 0},
        {"empty text", {}, {1, 2}, 0},
    };
    for (const OverlapCase& c : cases) {
        EXPECT_EQ(stitch::longest_overlap(c.text, c.pattern), c.expected) << c.name;
    }
}

// Tries lengths from the shorter list's size downwards, so the first match is the longest and
// neither range can run past its list. For text {5, 1, 2} and pattern {1, 2, 7}, length 3 fails
// and length 2 matches.
std::size_t naive_overlap(const Values& text, const Values& pattern) {
    for (std::size_t s = std::min(text.size(), pattern.size()); s > 0; --s) {
        if (std::equal(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(s),
                       text.end() - static_cast<std::ptrdiff_t>(s))) {
            return s;
        }
    }
    return 0;
}

TEST(StitchOverlap, AgreesWithTheQuadraticDefinitionOnRandomLists) {
    // Small alphabets make long self-overlapping runs likely, which is where the failure function
    // earns its keep.
    std::mt19937_64 random(7);
    for (int round = 0; round < 3000; ++round) {
        // With an alphabet of 1 every value is 0, and the overlap is the whole shorter list.
        const std::uint64_t alphabet = 1 + random() % 3;
        // Lengths run from 0 to 23, so empty lists and patterns longer than the text can come up.
        Values text(random() % 24), pattern(random() % 24);
        for (auto& v : text) v = random() % alphabet;
        for (auto& v : pattern) v = random() % alphabet;
        ASSERT_EQ(stitch::longest_overlap(text, pattern), naive_overlap(text, pattern)) << "round " << round;
    }
}

struct DistinctCase {
    const char* name;
    Values values;
    // How many different values are asked for, not the list's length: {5, 5, 5} fails for 2.
    std::size_t count;
    bool expected;
};

TEST(StitchOverlap, HasDistinctCountsDifferentValues) {
    const std::vector<DistinctCase> cases = {
        {"no values, none asked", {}, 0, true},
        {"no values", {}, 1, false},
        {"one value repeated", {5, 5, 5}, 2, false},
        {"two values", {5, 5, 6}, 2, true},
        {"seven of eight", {1, 2, 3, 4, 5, 6, 7, 7, 7, 1}, 8, false},
        {"eight of eight", {1, 2, 3, 4, 5, 6, 7, 7, 8}, 8, true},
        {"repeats between the new values", {4, 4, 9, 4, 9, 2}, 3, true},
    };
    for (const DistinctCase& c : cases) {
        EXPECT_EQ(stitch::has_distinct(c.values, c.count), c.expected) << c.name;
    }
}

}  // namespace
