#include "qr/qr_detect.hpp"

#include <algorithm>
#include <cmath>

#include "qr/qr_bits.hpp"
#include "qr/qr_corner.hpp"
#include "qr/qr_decode.hpp"
#include "qr/qr_geometry.hpp"
#include "qr/qr_grid.hpp"
#include "qr/qr_regions.hpp"

namespace qr {
namespace {

// Module size along a symbol axis from the finder widths measured along it, falling back to the
// finders' own estimate where a line does not cross the pattern cleanly.
double axis_module(const Binary& image, const Finder& a, const Finder& b) {
    const Point d = b.centre - a.centre;
    const double len = length(d);
    const Point u = d * (1.0 / len);
    double total = 0;
    int count = 0;
    for (const Finder* f : {&a, &b}) {
        if (const auto w = finder_width(image, f->centre, u.x, u.y)) {
            total += *w;
            ++count;
        }
    }
    return count > 0 ? total / (7.0 * count) : (a.module + b.module) / 2;
}

// The version word read beside a finder in its local frame: `origin` is the finder centre,
// (du, dv) the module offsets of bit i supplied by `offset`.
template <typename Offset>
std::uint32_t read_version_block(const Binary& image, Point origin, Point ex, Point ey, Offset offset) {
    std::uint32_t word = 0;
    for (int i = 17; i >= 0; --i) {
        const auto [du, dv] = offset(i);
        const Point p = origin + ex * du + ey * dv;
        word = (word << 1) | (image.sample(p.x, p.y) ? 1u : 0u);
    }
    return word;
}

// True when either version word, read in the frame of a symbol of that version, names it.
bool version_word_says(const Binary& image, const Candidate& c, int version) {
    const int n = dimension(version);
    const Point ex = (c.top_right.centre - c.top_left.centre) * (1.0 / (n - 7));
    const Point ey = (c.bottom_left.centre - c.top_left.centre) * (1.0 / (n - 7));
    // Bit i sits at column n - 11 + i % 3, row i / 3 beside the top-right finder, and
    // transposed beside the bottom-left one; offsets are from the finder centres.
    const std::uint32_t top_right = read_version_block(image, c.top_right.centre, ex, ey, [](int i) {
        return std::pair<double, double>{i % 3 - 7.0, i / 3 - 3.0};
    });
    if (decode_version(top_right) == version) return true;
    const std::uint32_t bottom_left = read_version_block(image, c.bottom_left.centre, ex, ey, [](int i) {
        return std::pair<double, double>{i / 3 - 3.0, i % 3 - 7.0};
    });
    return decode_version(bottom_left) == version;
}

// The symbol size told by a timing pattern: the runs along the line through the finder centres
// shifted three modules towards the pattern. From finder centre to finder centre the line
// crosses half a finder, the n - 14 alternating modules between the finders and half a finder,
// so n = runs + 12. Runs shorter than a quarter of a module are taken for noise; one longer
// than five and a half modules (the finder's 3.5 at either end, blurred) means there is no
// timing pattern on this line, and most false guesses end there early.
std::optional<int> timing_size(const Binary& image, Point from, Point to, double module) {
    const double len = length(to - from);
    if (!(len >= 0.5 && len <= 4096)) return std::nullopt;
    const int steps = static_cast<int>(std::ceil(len / 0.25));
    const Point step = (to - from) * (1.0 / steps);
    const double min_run = module / 4 / 0.25;  // in steps
    const double max_run = 5.5 * module / 0.25;
    std::vector<int> runs;
    bool colour = image.sample(from.x, from.y);
    int run = 0;
    for (int i = 0; i <= steps; ++i) {
        const Point p = from + step * i;
        const bool d = image.sample(p.x, p.y);
        if (d != colour) {
            runs.push_back(run);
            run = 0;
            colour = d;
        }
        if (++run > max_run) return std::nullopt;
    }
    runs.push_back(run);
    // Absorb short runs into their neighbours, which then join into one.
    std::vector<int> merged;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i] < min_run && !merged.empty() && i + 1 < runs.size()) {
            merged.back() += runs[i] + runs[i + 1];
            ++i;
        } else {
            merged.push_back(runs[i]);
        }
    }
    const int size = static_cast<int>(merged.size()) + 12;
    if (size < 21 || size > 177 || (size - 17) % 4 != 0) return std::nullopt;
    return size;
}

// Cheap evidence, before the whole grid is sampled, that a map (a Transform or a RegionMap) lies
// on a symbol: most of the timing modules alternate as they should and a format word reads.
template <typename Map>
bool looks_like_symbol(const Binary& image, const Map& t, int n) {
    auto dark = [&](int x, int y) {
        const Point p = t.map(x + 0.5, y + 0.5);
        return image.sample(p.x, p.y);
    };
    int wrong = 0;
    int total = 0;
    for (int i = 8; i <= n - 9; ++i, total += 2) {
        const bool expected = i % 2 == 0;
        wrong += (dark(i, 6) != expected) + (dark(6, i) != expected);
    }
    if (wrong * 20 > total * 7) return false;
    return nearest_format(read_format(n, dark)).has_value();
}

std::optional<Symbol> decode_grid(const std::optional<Grid>& grid, const Transform& t) {
    if (!grid) return std::nullopt;
    const auto codewords = read_codewords(*grid);
    if (!codewords) return std::nullopt;
    auto bytes = decode_segments(codewords->data, codewords->version);
    if (!bytes) return std::nullopt;
    const int n = grid->size;
    return Symbol{std::move(*bytes), {t.map(0, 0), t.map(n, 0), t.map(n, n), t.map(0, n)}};
}

std::optional<Symbol> try_transform(const Binary& image, const Transform& t, int version) {
    const int n = dimension(version);
    if (!looks_like_symbol(image, t, n)) return std::nullopt;
    return decode_grid(sample_grid(image, t, n), t);
}

// True when either version word read through the map names the version: chance puts an 18-bit
// word within three bits of a given version's once in 265 reads, so false maps rarely pass.
bool map_names_version(const Binary& image, const Transform& t, int version) {
    const int n = dimension(version);
    auto bit = [&](int x, int y) {
        const Point p = t.map(x + 0.5, y + 0.5);
        return image.sample(p.x, p.y) ? 1u : 0u;
    };
    std::uint32_t top_right = 0;
    std::uint32_t bottom_left = 0;
    for (int i = 17; i >= 0; --i) {
        top_right = (top_right << 1) | bit(n - 11 + i % 3, i / 3);
        bottom_left = (bottom_left << 1) | bit(i / 3, n - 11 + i % 3);
    }
    return decode_version(top_right) == version || decode_version(bottom_left) == version;
}

// A large symbol's grid region by region, when its timing patterns and format word check out
// through the regions.
std::optional<Grid> sample_regions(const Binary& image, const Transform& t, int version) {
    const auto regions = region_map(image, t, version);
    const int n = dimension(version);
    if (!regions || !looks_like_symbol(image, *regions, n)) return std::nullopt;
    return sample_modules(image, n, [&](int x, int y) { return regions->map(x + 0.5, y + 0.5); });
}

// The module places the perspective map is fitted to: the finder centres and the bottom-right
// alignment pattern's.
std::array<Point, 4> map_modules(int n) {
    return {Point{3.5, 3.5}, Point{n - 3.5, 3.5}, Point{n - 6.5, n - 6.5}, Point{3.5, n - 3.5}};
}

// Where the bottom-right alignment pattern is first looked for: the fourth corner of the
// parallelogram the three finders span.
Point affine_guess(const Candidate& c, int n) {
    const Point tl = c.top_left.centre;
    const double scale = (n - 10.0) / (n - 7);
    return tl + (c.top_right.centre - tl) * scale + (c.bottom_left.centre - tl) * scale;
}

std::optional<Symbol> try_version(const Binary& image, const Candidate& c, int version, double module) {
    const int n = dimension(version);
    const std::array<Point, 4> modules = map_modules(n);
    std::array<Point, 4> pixels{c.top_left.centre, c.top_right.centre, affine_guess(c, n), c.bottom_left.centre};
    const Point guess = pixels[2];

    if (version >= 2) {
        if (const auto found = find_alignment(image, guess, module, 4 * module + 2)) {
            pixels[2] = *found;
            if (const auto t = quad_to_quad(modules, pixels))
                if (auto symbol = try_transform(image, *t, version)) return symbol;
        }
    }
    // No alignment pattern (version 1, or none near its place): the three finders fix an
    // affine map, exact for screenshots that are only scaled and rotated.
    pixels[2] = guess;
    if (const auto t = quad_to_quad(modules, pixels)) return try_transform(image, *t, version);
    return std::nullopt;
}

// The places the bottom-right alignment pattern may take in a second look: where the finders'
// edges meet (or the pattern found there), and from version 7 on the pattern found near its
// affine place, which a first map used but sampled as one piece.
std::vector<Point> second_places(const Binary& image, const Candidate& c, int version, double module,
                                 std::optional<Point> corner, std::optional<Point> near_corner) {
    std::vector<Point> places;
    if (corner) places.push_back(version >= 2 && near_corner ? *near_corner : *corner);
    if (version < 7) return places;
    const auto found = find_alignment(image, affine_guess(c, dimension(version)), module, 4 * module + 2);
    if (found && (places.empty() || length(*found - places.front()) > module)) places.push_back(*found);
    return places;
}

// A second look at a candidate no first map read, for symbols in strong perspective or on bent
// paper: the fourth corner from the finders' edges, the alignment pattern looked for there, and
// from version 7 on the grid sampled region by region. Only maps whose timing patterns and format
// word (and from version 7 on, version word) check out are sampled, as many as the budget allows.
std::optional<Symbol> second_look(const Binary& image, const Candidate& c, const std::vector<int>& versions,
                                  double module, SecondLooks& budget) {
    if (budget.corners == 0) return std::nullopt;
    --budget.corners;
    const auto corner = far_corner(image, c.top_left, c.top_right, c.bottom_left);
    const auto near_corner = corner ? find_alignment(image, *corner, module, 2.5 * module + 2) : std::nullopt;
    for (int version : versions) {
        const int n = dimension(version);
        for (const Point& br : second_places(image, c, version, module, corner, near_corner)) {
            const auto t =
                quad_to_quad(map_modules(n), {c.top_left.centre, c.top_right.centre, br, c.bottom_left.centre});
            // From version 7 on the version word stands in for the timing check, which a bend
            // fails: it sits beside the finders, where the map holds.
            const bool large = version >= 7;
            if (!t || !(large ? map_names_version(image, *t, version) : looks_like_symbol(image, *t, n))) continue;
            if (budget.grids == 0) return std::nullopt;
            --budget.grids;
            const auto grid = large ? sample_regions(image, *t, version) : sample_grid(image, *t, n);
            if (auto symbol = decode_grid(grid, *t)) return symbol;
        }
    }
    return std::nullopt;
}

// The roles of three finders: top-left faces the longest side, and top-right to bottom-left
// turns clockwise on screen (image y grows downwards). Empty when they are no plausible symbol.
std::optional<Candidate> assign_roles(const Finder& p, const Finder& q, const Finder& r) {
    const Finder* f[3] = {&p, &q, &r};
    const double side[3] = {length(q.centre - r.centre), length(p.centre - r.centre), length(p.centre - q.centre)};
    const int corner = static_cast<int>(std::max_element(side, side + 3) - side);
    const Finder* tl = f[corner];
    const Finder* tr = f[(corner + 1) % 3];
    const Finder* bl = f[(corner + 2) % 3];
    const Point a = tr->centre - tl->centre;
    const Point b = bl->centre - tl->centre;
    const double la = length(a);
    const double lb = length(b);
    if (la <= 0 || lb <= 0 || std::max(la, lb) > 1.5 * std::min(la, lb)) return std::nullopt;
    // Sheared paper turns the right angle by up to about 33 degrees.
    if (std::abs((a.x * b.x + a.y * b.y) / (la * lb)) > 0.55) return std::nullopt;
    const double module = (tl->module + tr->module + bl->module) / 3;
    const double span = (la + lb) / (2 * module);
    if (span < 8 || span > 200) return std::nullopt;
    if (a.x * b.y - a.y * b.x < 0) std::swap(tr, bl);
    return Candidate{*tl, *tr, *bl, (tr->centre + bl->centre) * 0.5};
}

// How far a triple is from a square symbol's: unequal sides, a skewed corner, finders of
// different sizes.
double irregularity(const Candidate& c, double lo, double hi) {
    const Point x = c.top_right.centre - c.top_left.centre;
    const Point y = c.bottom_left.centre - c.top_left.centre;
    const double cosine = (x.x * y.x + x.y * y.y) / (length(x) * length(y));
    return std::abs(length(x) - length(y)) / std::max(length(x), length(y)) + std::abs(cosine) + (hi - lo) / hi;
}

// The `limit` most regular triples offered, as a heap whose top is the least regular kept.
// Images full of finder-like shapes have tens of thousands of triples; a list of them all would
// be megabytes that the allocator hands back to the system and faults in again on every image.
struct MostRegular {
    struct Scored {
        Candidate candidate;
        double irregularity;
        std::size_t order;  // ties go to the triple offered first
    };
    std::size_t limit;
    std::size_t offered = 0;
    std::vector<Scored> heap{};
};

bool more_regular(const MostRegular::Scored& x, const MostRegular::Scored& y) {
    return x.irregularity != y.irregularity ? x.irregularity < y.irregularity : x.order < y.order;
}

void offer(MostRegular& best, const Candidate& c, double irregularity) {
    const MostRegular::Scored scored{c, irregularity, best.offered++};
    if (best.heap.size() < best.limit) {
        best.heap.push_back(scored);
        std::push_heap(best.heap.begin(), best.heap.end(), more_regular);
    } else if (best.limit > 0 && more_regular(scored, best.heap.front())) {
        std::pop_heap(best.heap.begin(), best.heap.end(), more_regular);
        best.heap.back() = scored;
        std::push_heap(best.heap.begin(), best.heap.end(), more_regular);
    }
}

// The triples kept, most regular first.
std::vector<Candidate> take(MostRegular& best) {
    std::sort_heap(best.heap.begin(), best.heap.end(), more_regular);
    std::vector<Candidate> out;
    out.reserve(best.heap.size());
    for (const MostRegular::Scored& s : best.heap) out.push_back(s.candidate);
    return out;
}

// Reading order of candidates: by their centre, top to bottom, then left to right.
void sort_by_position(std::vector<Candidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.centre.y != y.centre.y ? x.centre.y < y.centre.y : x.centre.x < y.centre.x;
    });
}

}  // namespace

std::vector<Candidate> group_finders(const std::vector<Finder>& finders, std::size_t limit) {
    MostRegular best{limit};
    const std::size_t n = finders.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                const Finder& a = finders[i];
                const Finder& b = finders[j];
                const Finder& c = finders[k];
                const double lo = std::min({a.module, b.module, c.module});
                const double hi = std::max({a.module, b.module, c.module});
                // A finder near the lens can look more than twice the size of a far one.
                if (hi > 2.6 * lo) continue;
                if (const auto candidate = assign_roles(a, b, c))
                    offer(best, *candidate, irregularity(*candidate, lo, hi));
            }
        }
    }
    std::vector<Candidate> out = take(best);
    sort_by_position(out);
    return out;
}

std::vector<Candidate> complete_pairs(const std::vector<Finder>& finders, std::size_t limit) {
    // Finders arrive strongest first; a pair needs both seen on several lines.
    std::vector<Candidate> out;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < finders.size() && pairs < limit; ++i) {
        for (std::size_t j = i + 1; j < finders.size() && pairs < limit; ++j) {
            const Finder& p = finders[i];
            const Finder& q = finders[j];
            if (p.count < 2 || q.count < 2) continue;
            if (std::max(p.module, q.module) > 1.3 * std::min(p.module, q.module)) continue;
            const Point d = q.centre - p.centre;
            const double modules = length(d) / ((p.module + q.module) / 2);
            if (modules < 10 || modules > 240) continue;
            ++pairs;
            const Point normal{-d.y, d.x};
            const Point mid = (p.centre + q.centre) * 0.5;
            // As a side, the third sits a side's length away square to it at either end; as the
            // diagonal, half of it away from the middle.
            const Point thirds[] = {p.centre + normal, p.centre - normal,  q.centre + normal,
                                    q.centre - normal, mid + normal * 0.5, mid - normal * 0.5};
            for (const Point& t : thirds) {
                const Finder third{t, (p.module + q.module) / 2, 0};
                if (auto c = assign_roles(p, q, third)) out.push_back(*c);
            }
        }
    }
    sort_by_position(out);
    return out;
}

std::optional<Symbol> decode_candidate(const Binary& image, const Candidate& c, SecondLooks& budget) {
    const Point tl = c.top_left.centre;
    const Point tr = c.top_right.centre;
    const Point bl = c.bottom_left.centre;
    const double mx = axis_module(image, c.top_left, c.top_right);
    const double my = axis_module(image, c.top_left, c.bottom_left);
    const double across = length(tr - tl) / mx;
    const double down = length(bl - tl) / my;
    const double estimate = ((across + down) / 2 + 7 - 17) / 4;  // fractional version

    // Finder widths are a pixel out at small module sizes, a whole version for large symbols;
    // the timing patterns count the modules instead.
    const Point ux = (tr - tl) * (1.0 / length(tr - tl));
    const Point uy = (bl - tl) * (1.0 / length(bl - tl));
    const double estimated_size = estimate * 4 + 17;
    auto plausible = [&](std::optional<int> size) {
        return size && std::abs(*size - estimated_size) <= std::max(8.0, estimated_size * 0.25);
    };
    std::optional<int> row = timing_size(image, tl + uy * (3 * my), tr + uy * (3 * my), mx);
    std::optional<int> column = timing_size(image, tl + ux * (3 * mx), bl + ux * (3 * mx), my);
    if (!plausible(row)) row.reset();
    if (!plausible(column)) column.reset();

    std::vector<int> versions;
    auto propose = [&](int v) {
        if (v >= 1 && v <= 40 && std::find(versions.begin(), versions.end(), v) == versions.end())
            versions.push_back(v);
    };
    // From version 7 on the version word names the version. It is read in the frame of each
    // plausible size, counted sizes first, and believed only where it names that very size:
    // a wrong frame rarely reads as a valid word, and almost never as its own.
    std::vector<int> sizes;
    for (const auto& counted : {row, column})
        if (counted) sizes.push_back(*counted);
    const double spread = std::max(8.0, estimated_size * 0.25);
    for (int d = 0; d <= static_cast<int>(spread); ++d) {
        for (int sign : {-1, 1}) {
            const int size = static_cast<int>(std::lround(estimated_size)) + sign * d;
            if (size >= dimension(7) && size <= dimension(40) && (size - 17) % 4 == 0 &&
                std::find(sizes.begin(), sizes.end(), size) == sizes.end())
                sizes.push_back(size);
        }
    }
    for (int size : sizes) {
        if (size >= dimension(7) && version_word_says(image, c, (size - 17) / 4)) {
            propose((size - 17) / 4);
            break;
        }
    }
    for (const auto& counted : {row, column})
        if (counted) propose((*counted - 17) / 4);
    const int nearest = static_cast<int>(std::lround(estimate));
    propose(nearest);
    if (versions.size() < 3) propose(estimate >= nearest ? nearest + 1 : nearest - 1);

    for (int v : versions)
        if (auto symbol = try_version(image, c, v, (mx + my) / 2)) return symbol;
    return second_look(image, c, versions, (mx + my) / 2, budget);
}

}  // namespace qr
