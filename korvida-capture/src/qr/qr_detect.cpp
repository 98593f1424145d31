#include "qr/qr_detect.hpp"

#include <algorithm>
#include <cmath>

#include "qr/qr_bits.hpp"
#include "qr/qr_decode.hpp"
#include "qr/qr_grid.hpp"

namespace qr {
namespace {

Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
double length(Point a) { return std::hypot(a.x, a.y); }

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

std::optional<int> read_version_near(const Binary& image, const Candidate& c, Point ex, Point ey) {
    // Bit i sits at column size - 11 + i % 3, row i / 3 beside the top-right finder, and
    // transposed beside the bottom-left one; offsets are from the finder centres.
    const std::uint32_t top_right = read_version_block(image, c.top_right.centre, ex, ey, [](int i) {
        return std::pair<double, double>{i % 3 - 7.0, i / 3 - 3.0};
    });
    if (const auto v = decode_version(top_right)) return v;
    const std::uint32_t bottom_left = read_version_block(image, c.bottom_left.centre, ex, ey, [](int i) {
        return std::pair<double, double>{i / 3 - 3.0, i % 3 - 7.0};
    });
    return decode_version(bottom_left);
}

std::optional<Symbol> try_transform(const Binary& image, const Transform& t, int version) {
    const int n = dimension(version);
    const auto grid = sample_grid(image, t, n);
    if (!grid) return std::nullopt;
    const auto codewords = read_codewords(*grid);
    if (!codewords) return std::nullopt;
    auto bytes = decode_segments(codewords->data, codewords->version);
    if (!bytes) return std::nullopt;
    return Symbol{std::move(*bytes), {t.map(0, 0), t.map(n, 0), t.map(n, n), t.map(0, n)}};
}

std::optional<Symbol> try_version(const Binary& image, const Candidate& c, int version, double module) {
    const int n = dimension(version);
    const Point tl = c.top_left.centre;
    const Point along_x = (c.top_right.centre - tl) * (1.0 / (n - 7));
    const Point along_y = (c.bottom_left.centre - tl) * (1.0 / (n - 7));
    auto affine = [&](double u, double v) { return tl + along_x * (u - 3.5) + along_y * (v - 3.5); };

    const std::array<Point, 4> modules{Point{3.5, 3.5}, Point{n - 3.5, 3.5}, Point{n - 6.5, n - 6.5}, Point{3.5, n - 3.5}};
    std::array<Point, 4> pixels{tl, c.top_right.centre, affine(n - 6.5, n - 6.5), c.bottom_left.centre};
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

}  // namespace

std::vector<Candidate> group_finders(const std::vector<Finder>& finders, std::size_t limit) {
    struct Scored {
        Candidate candidate;
        double irregularity;
    };
    std::vector<Scored> scored;
    const std::size_t n = finders.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                const Finder* f[3] = {&finders[i], &finders[j], &finders[k]};
                const double lo = std::min({f[0]->module, f[1]->module, f[2]->module});
                const double hi = std::max({f[0]->module, f[1]->module, f[2]->module});
                if (hi > 1.6 * lo) continue;
                // The top-left finder faces the longest side.
                const double side[3] = {length(f[1]->centre - f[2]->centre), length(f[0]->centre - f[2]->centre),
                                        length(f[0]->centre - f[1]->centre)};
                const int corner = static_cast<int>(std::max_element(side, side + 3) - side);
                const Finder* tl = f[corner];
                const Finder* tr = f[(corner + 1) % 3];
                const Finder* bl = f[(corner + 2) % 3];
                const Point a = tr->centre - tl->centre;
                const Point b = bl->centre - tl->centre;
                const double la = length(a);
                const double lb = length(b);
                if (la <= 0 || lb <= 0 || std::max(la, lb) > 1.5 * std::min(la, lb)) continue;
                const double cosine = (a.x * b.x + a.y * b.y) / (la * lb);
                if (std::abs(cosine) > 0.35) continue;
                const double module = (tl->module + tr->module + bl->module) / 3;
                const double span = (la + lb) / (2 * module);
                if (span < 8 || span > 200) continue;
                // Image y grows downwards: top-right to bottom-left turns clockwise.
                if (a.x * b.y - a.y * b.x < 0) std::swap(tr, bl);
                Candidate c{*tl, *tr, *bl, (tr->centre + bl->centre) * 0.5};
                const double irregularity = std::abs(la - lb) / std::max(la, lb) + std::abs(cosine) + (hi - lo) / hi;
                scored.push_back({c, irregularity});
            }
        }
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& x, const Scored& y) { return x.irregularity < y.irregularity; });
    if (scored.size() > limit) scored.resize(limit);
    std::vector<Candidate> out;
    out.reserve(scored.size());
    for (const Scored& s : scored) out.push_back(s.candidate);
    std::stable_sort(out.begin(), out.end(), [](const Candidate& x, const Candidate& y) {
        return x.centre.y != y.centre.y ? x.centre.y < y.centre.y : x.centre.x < y.centre.x;
    });
    return out;
}

std::optional<Symbol> decode_candidate(const Binary& image, const Candidate& c) {
    const double mx = axis_module(image, c.top_left, c.top_right);
    const double my = axis_module(image, c.top_left, c.bottom_left);
    const double across = length(c.top_right.centre - c.top_left.centre) / mx;
    const double down = length(c.bottom_left.centre - c.top_left.centre) / my;
    const double estimate = ((across + down) / 2 + 7 - 17) / 4;  // fractional version

    // Finder distances pin small versions; from version 7 on the version word says it exactly,
    // since a 2 % error in the module size is already a whole version there.
    std::vector<int> versions;
    if (estimate >= 5.5) {
        const Point ex = (c.top_right.centre - c.top_left.centre) * (1.0 / length(c.top_right.centre - c.top_left.centre)) * mx;
        const Point ey = (c.bottom_left.centre - c.top_left.centre) * (1.0 / length(c.bottom_left.centre - c.top_left.centre)) * my;
        if (const auto v = read_version_near(image, c, ex, ey)) versions.push_back(*v);
    }
    const int nearest = static_cast<int>(std::lround(estimate));
    const int second = estimate >= nearest ? nearest + 1 : nearest - 1;
    for (int v : {nearest, second})
        if (v >= 1 && v <= 40 && std::find(versions.begin(), versions.end(), v) == versions.end()) versions.push_back(v);

    for (int v : versions)
        if (auto symbol = try_version(image, c, v, (mx + my) / 2)) return symbol;
    return std::nullopt;
}

}  // namespace qr
