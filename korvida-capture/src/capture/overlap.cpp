#include "capture/overlap.hpp"

#include <algorithm>
#include <vector>

namespace stitch {

namespace {

// Knuth-Morris-Pratt: the failure function of the pattern, then one pass over the text, calling
// seen(position after the text element, length of the longest pattern prefix ending there).
template <typename Seen>
void match_prefixes(std::span<const std::uint64_t> text, std::span<const std::uint64_t> pattern, Seen seen) {
    if (pattern.empty() || text.empty()) return;
    std::vector<std::size_t> failure(pattern.size(), 0);
    for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k]) k = failure[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        failure[i] = k;
    }
    std::size_t matched = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (matched == pattern.size()) matched = failure[matched - 1];
        while (matched > 0 && text[at] != pattern[matched]) matched = failure[matched - 1];
        if (text[at] == pattern[matched]) ++matched;
        seen(at + 1, matched);
    }
}

}  // namespace

// The state after the last text element is the longest pattern prefix ending there.
std::size_t longest_overlap(std::span<const std::uint64_t> text, std::span<const std::uint64_t> pattern) {
    std::size_t last = 0;
    match_prefixes(text, pattern, [&](std::size_t, std::size_t matched) { last = matched; });
    return last;
}

Occurrence longest_prefix_in(std::span<const std::uint64_t> text, std::span<const std::uint64_t> pattern) {
    Occurrence best;
    match_prefixes(text, pattern, [&](std::size_t end, std::size_t matched) {
        if (matched > best.length) best = {matched, end};
    });
    return best;
}

// Longest common runs by dynamic programming over one row of the table at a time. A run ending at
// a[i] counts once it is long enough and reaches back far enough to hold `distinct` values:
// reach[i] is the shortest run ending at a[i] that does, found in one pass by keeping the last
// position of the most recent distinct values.
bool share_run(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b, std::size_t rows,
               std::size_t distinct) {
    if (a.empty() || b.empty()) return false;
    constexpr std::size_t never = static_cast<std::size_t>(-1);
    std::vector<std::size_t> reach(a.size(), never);
    std::vector<std::pair<std::uint64_t, std::size_t>> recent;  // most recent first
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto same = std::find_if(recent.begin(), recent.end(), [&](const auto& r) { return r.first == a[i]; });
        if (same != recent.end()) recent.erase(same);
        recent.insert(recent.begin(), {a[i], i});
        if (distinct > 0 && recent.size() > distinct) recent.pop_back();
        if (distinct == 0) reach[i] = 1;
        else if (recent.size() == distinct) reach[i] = i - recent.back().second + 1;
    }
    const std::size_t least = std::max<std::size_t>(rows, 1);
    std::vector<std::uint32_t> run(b.size() + 1, 0), next(b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            next[j + 1] = a[i] == b[j] ? run[j] + 1 : 0;
            if (next[j + 1] >= least && reach[i] != never && next[j + 1] >= reach[i]) return true;
        }
        std::swap(run, next);
    }
    return false;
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
