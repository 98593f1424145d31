#include "qr/qr_reader.hpp"

#include <array>

#include "qr/qr_binarize.hpp"
#include "qr/qr_detect.hpp"
#include "qr/qr_finder.hpp"

namespace qr {
namespace {

// Bounds on the work for one image whatever it shows: finders kept per polarity, and triples
// of them tried (each costs at most a few grid samplings).
constexpr std::size_t max_finders = 48;
constexpr std::size_t max_candidates = 96;
constexpr std::size_t max_pairs = 12;  // each gives up to six guesses at the hidden finder

// Larger sides are refused rather than risk index arithmetic near int limits.
constexpr std::uint32_t max_side = 1u << 20;

bool inside(const std::array<Point, 4>& quad, Point p) {
    bool sign = false;
    for (int i = 0; i < 4; ++i) {
        const Point a = quad[static_cast<std::size_t>(i)];
        const Point b = quad[static_cast<std::size_t>((i + 1) % 4)];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (i == 0) sign = cross > 0;
        else if ((cross > 0) != sign) return false;
    }
    return true;
}

// Calls `found` with each distinct decoded code until it returns true.
template <typename Found>
void scan(std::span<const std::uint8_t> grey, std::uint32_t width, std::uint32_t height, Found found) {
    if (width == 0 || height == 0 || width > max_side || height > max_side) return;
    if (grey.size() != std::uint64_t{width} * height) return;
    std::vector<std::array<Point, 4>> decoded;
    SecondLooks budget;
    // Returns true when `found` wants no more codes.
    auto try_all = [&](const Binary& image, const std::vector<Candidate>& candidates) {
        for (const Candidate& c : candidates) {
            bool seen = false;
            for (const auto& quad : decoded)
                seen = seen || inside(quad, c.top_left.centre) || inside(quad, c.top_right.centre) ||
                       inside(quad, c.bottom_left.centre);
            if (seen) continue;
            auto symbol = decode_candidate(image, c, budget);
            if (!symbol) continue;
            decoded.push_back(symbol->corners);
            Code code;
            code.utf8 = valid_utf8(symbol->bytes);
            code.bytes = std::move(symbol->bytes);
            if (found(std::move(code))) return true;
        }
        return false;
    };
    // Faint contrast is a second look: it splits noise and gradients into edges, which costs
    // time and is no help where ordinary contrast already read a code.
    for (Contrast contrast : {Contrast::ordinary, Contrast::faint}) {
        if (contrast == Contrast::faint && !decoded.empty()) return;
        Binary image = binarize(grey, static_cast<int>(width), static_cast<int>(height), contrast);
        for (bool inverted : {false, true}) {
            image.inverted = inverted;
            const std::vector<Finder> finders = find_finders(image, max_finders);
            if (try_all(image, group_finders(finders, max_candidates))) return;
            // Completing symbols from two finders costs more guesses; only worth it while
            // nothing has been read.
            if (decoded.empty() && try_all(image, complete_pairs(finders, max_pairs))) return;
        }
    }
}
}  // namespace

std::optional<Code> read(std::span<const std::uint8_t> grey, std::uint32_t width, std::uint32_t height) {
    std::optional<Code> first;
    scan(grey, width, height, [&](Code code) {
        first = std::move(code);
        return true;
    });
    return first;
}

std::vector<Code> read_all(std::span<const std::uint8_t> grey, std::uint32_t width, std::uint32_t height) {
    std::vector<Code> all;
    scan(grey, width, height, [&](Code code) {
        all.push_back(std::move(code));
        return false;
    });
    return all;
}

}  // namespace qr
