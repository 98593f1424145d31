#include "capture/overlap.hpp"

#include <algorithm>
#include <vector>

namespace stitch {

// Knuth-Morris-Pratt: the failure function of the pattern, then one pass over the text. The
// state after the last text element is the longest pattern prefix ending there.
std::size_t longest_overlap(std::span<const std::uint64_t> text,
                            std::span<const std::uint64_t> pattern) {
    if (pattern.empty() || text.empty()) return 0;
    std::vector<std::size_t> failure(pattern.size(), 0);
    for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k]) k = failure[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        failure[i] = k;
    }
    std::size_t matched = 0;
    for (const std::uint64_t value : text) {
        if (matched == pattern.size()) matched = failure[matched - 1];
        while (matched > 0 && value != pattern[matched]) matched = failure[matched - 1];
        if (value == pattern[matched]) ++matched;
    }
    return matched;
}

// The thresholds asked for are small (at most 8), so a short list of the values seen beats a set.
bool has_distinct(std::span<const std::uint64_t> values, std::size_t count) {
    if (count == 0) return true;
    std::vector<std::uint64_t> seen;
    seen.reserve(count);
    for (const std::uint64_t value : values) {
        if (std::find(seen.begin(), seen.end(), value) != seen.end()) continue;
        seen.push_back(value);
        if (seen.size() >= count) return true;
    }
    return false;
}

}  // namespace stitch
