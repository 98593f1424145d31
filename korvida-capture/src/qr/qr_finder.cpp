#include "qr/qr_finder.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace qr {
namespace {

using Runs = std::array<double, 5>;

// Rows scanned for finders: every other one. A finder's centre is three modules tall, so even
// codes of under two pixels a module are crossed at least twice, at half the cost of all rows.
constexpr int row_step = 2;

double sum(const Runs& r) { return r[0] + r[1] + r[2] + r[3] + r[4]; }

// 1:1:3:1:1 within a tolerance that allows a pixel of blur or anti-aliasing on every edge even
// at 2-pixel modules, yet keeps the 1:1:1:1:1 alignment pattern out.
bool finder_ratio(const Runs& r) {
    const double total = sum(r);
    if (total < 7) return false;
    const double m = total / 7;
    const double tolerance = 0.5 * m + 0.75;
    for (int i : {0, 1, 3, 4})
        if (std::abs(r[static_cast<std::size_t>(i)] - m) >= tolerance) return false;
    return std::abs(r[2] - 3 * m) < m + 0.75;
}

// The same test on whole runs given by their starts (five runs, then the end of the last), in
// integers: the row scan runs it at every other run of every scanned row.
bool finder_ratio(const int* starts) {
    const int total = starts[5] - starts[0];
    if (total < 7) return false;
    // |r - total / 7| < total / 14 + 0.75 and |r - 3 total / 7| < total / 7 + 0.75, times 14
    // and 7, with the half dropped as both sides are whole.
    for (int i : {0, 1, 3, 4})
        if (std::abs(14 * (starts[i + 1] - starts[i]) - 2 * total) > total + 10) return false;
    return std::abs(7 * (starts[3] - starts[2]) - 3 * total) <= total + 5;
}

// Runs of dark, light, dark, light, dark through (x, y) along the step (dx, dy), counted in
// steps, each at most `limit`; the centre run holds (x, y). For a step along an axis, `centre`
// receives the middle of the centre run as an offset from floor() of the start on that axis.
std::optional<Runs> cross(const Binary& image, double x, double y, double dx, double dy, int limit, double& centre) {
    // Whole steps along an axis or diagonal stay on integer pixels; only other directions need
    // the rounding per step.
    const bool whole = dx == std::floor(dx) && dy == std::floor(dy);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const int ix = static_cast<int>(dx);
    const int iy = static_cast<int>(dy);
    auto dark = [&](int i) {
        if (whole) return image.at(x0 + i * ix, y0 + i * iy);
        return image.at(static_cast<int>(std::floor(x + i * dx)), static_cast<int>(std::floor(y + i * dy)));
    };
    if (!dark(0)) return std::nullopt;
    Runs r{};
    int back = 0;
    while (dark(-back - 1) && back < limit) ++back;
    int i = -back - 1;
    for (int state = 1; state >= 0; --state) {
        const bool want = state == 0;
        int run = 0;
        while (dark(i) == want && run <= limit) {
            ++run;
            --i;
        }
        if (run == 0 || run > limit) return std::nullopt;
        r[static_cast<std::size_t>(state)] = run;
    }
    int forward = 0;
    while (dark(forward + 1) && forward < limit) ++forward;
    i = forward + 1;
    for (int state = 3; state <= 4; ++state) {
        const bool want = state == 4;
        int run = 0;
        while (dark(i) == want && run <= limit) {
            ++run;
            ++i;
        }
        if (run == 0 || run > limit) return std::nullopt;
        r[static_cast<std::size_t>(state)] = run;
    }
    r[2] = back + forward + 1;
    if (r[2] > limit) return std::nullopt;
    // Step k covers [k, k+1) along the line, so the centre run spans [-back, forward + 1).
    centre = (forward + 1 - back) / 2.0;
    return r;
}

// A confirmed finder at a horizontal hit (centre cx on row y, horizontal runs `total` long).
std::optional<Finder> confirm(const Binary& image, double cx, double y, double total) {
    const int limit = static_cast<int>(total * 1.5) + 2;
    double offset = 0;
    const auto vertical = cross(image, cx, y + 0.5, 0, 1, limit, offset);
    if (!vertical || !finder_ratio(*vertical)) return std::nullopt;
    const double v_total = sum(*vertical);
    if (5 * std::abs(v_total - total) >= 2 * total) return std::nullopt;
    const double cy = y + offset;

    const auto horizontal = cross(image, cx, cy, 1, 0, limit, offset);
    if (!horizontal || !finder_ratio(*horizontal)) return std::nullopt;
    const double h_total = sum(*horizontal);
    if (5 * std::abs(h_total - total) >= 2 * total) return std::nullopt;
    const double x = std::floor(cx) + offset;

    // Both diagonals: text strokes often pass the two straight checks, rarely these.
    for (double d : {1.0, -1.0}) {
        double unused = 0;
        const auto diagonal = cross(image, x, cy, d, 1, limit, unused);
        if (!diagonal || !finder_ratio(*diagonal)) return std::nullopt;
    }
    return Finder{{x, cy}, (h_total + v_total) / 14.0, 1};
}

// Merges a confirmation into the finder it belongs to. Rows are scanned downwards, so only
// finders confirmed since `first_active` can still be near; the rest are never compared again,
// which keeps the search linear in the image size whatever it shows.
void remember(std::vector<Finder>& found, std::vector<double>& last_row, std::size_t& first_active, const Finder& f) {
    while (first_active < found.size() && last_row[first_active] < f.centre.y - 4 * found[first_active].module - 4)
        ++first_active;
    for (std::size_t i = first_active; i < found.size(); ++i) {
        Finder& known = found[i];
        const double m = std::max(known.module, f.module);
        if (std::abs(known.centre.x - f.centre.x) <= m && std::abs(known.centre.y - f.centre.y) <= m &&
            std::abs(known.module - f.module) <= std::max(1.0, 0.5 * m)) {
            const double n = known.count;
            known.centre.x = (known.centre.x * n + f.centre.x) / (n + 1);
            known.centre.y = (known.centre.y * n + f.centre.y) / (n + 1);
            known.module = (known.module * n + f.module) / (n + 1);
            ++known.count;
            last_row[i] = f.centre.y;
            return;
        }
    }
    found.push_back(f);
    last_row.push_back(f.centre.y);
}

// The start of every run of equal bytes (0 or 1) in a row, then the row's end; returns the
// number of runs. Eight pixels are compared at once, so flat stretches cost an eighth, and
// every change found is one set bit of the difference.
int run_starts(const std::uint8_t* row, int width, int* starts) {
    int count = 1;
    starts[0] = 0;
    int x = 1;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 8 <= width; x += 8) {
            std::uint64_t here = 0;
            std::uint64_t before = 0;
            std::memcpy(&here, row + x, 8);
            std::memcpy(&before, row + x - 1, 8);
            for (std::uint64_t changes = here ^ before; changes != 0; changes &= changes - 1)
                starts[count++] = x + std::countr_zero(changes) / 8;
        }
    }
    // Branch-free: busy rows change colour at random, which defeats branch prediction.
    for (; x < width; ++x) {
        starts[count] = x;
        count += row[x] != row[x - 1] ? 1 : 0;
    }
    starts[count] = width;
    return count;
}

// The pixels within `radius` of a prediction, clipped to the image: [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
};

std::optional<Box> search_box(const Binary& image, Point predicted, double radius) {
    if (!(radius > 0 && radius < 4096) || !std::isfinite(predicted.x) || !std::isfinite(predicted.y))
        return std::nullopt;
    // Clamped as doubles first: a wild prediction must not overflow the conversion to int.
    auto clamped = [](double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi))); };
    const Box box{clamped(predicted.x - radius, image.width), clamped(predicted.x + radius + 1, image.width),
                  clamped(predicted.y - radius, image.height), clamped(predicted.y + radius + 1, image.height)};
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return std::nullopt;
    return box;
}

// What a run of one module may measure for codes of about `module` pixels a module: from half a
// module less a blurred edge to 1.6 modules plus one.
struct ModuleRuns {
    double lo = 0;
    double hi = 0;
    int limit = 0;  // runs are counted no further than this

    // Light, dark, light runs of about one module each.
    bool three(double a, double b, double c) const {
        const double m = (a + b + c) / 3;
        const double tolerance = 0.5 * m + 0.75;
        return m >= lo && m <= hi && std::abs(a - m) < tolerance && std::abs(b - m) < tolerance &&
               std::abs(c - m) < tolerance;
    }
};

ModuleRuns module_runs(double module) {
    const double hi = 1.6 * module + 1.0;
    return {0.5 * module - 0.75, hi, static_cast<int>(hi * 2) + 2};
}

// Calls `hit(cx)` with the middle of each dark run of row y in [x0, x1) that has a light run of
// one module on either side; the light run after it may reach past x1.
template <typename Hit>
void scan_alignment_row(const Binary& image, int y, int x0, int x1, const ModuleRuns& runs, Hit hit) {
    int x = x0;
    while (x < x1 && image.at(x, y)) ++x;
    while (x < x1) {
        int a = 0;
        while (x < x1 && !image.at(x, y)) ++a, ++x;
        const int start = x;
        int b = 0;
        while (x < x1 && image.at(x, y)) ++b, ++x;
        int c = 0;
        for (int k = x; k < x1 + runs.limit && !image.at(k, y) && c <= runs.limit; ++k) ++c;
        if (b == 0 || c == 0 || !runs.three(a, b, c)) continue;
        hit(start + b / 2.0);
    }
}

// The pattern's centre when the column through (cx, y) also crosses light, dark, light of one
// module each.
std::optional<Point> confirm_down(const Binary& image, double cx, int y, const ModuleRuns& runs) {
    auto column = [&](int yy) { return image.at(static_cast<int>(cx), yy); };
    if (!column(y)) return std::nullopt;
    const int limit = runs.limit;
    int up = 0;
    while (column(y - up - 1) && up < limit) ++up;
    int down = 0;
    while (column(y + down + 1) && down < limit) ++down;
    int above = 0;
    while (!column(y - up - 1 - above) && above <= limit) ++above;
    int below = 0;
    while (!column(y + down + 1 + below) && below <= limit) ++below;
    if (!runs.three(above, up + down + 1, below)) return std::nullopt;
    return Point{cx, y - up + (up + down + 1) / 2.0};
}

struct AlignmentHit {
    Point centre;
    int count = 0;
};

// Adds a confirmation to the hit within a module of it, or starts a new one.
void merge_hit(std::vector<AlignmentHit>& hits, Point centre, double module) {
    for (AlignmentHit& h : hits) {
        if (std::abs(h.centre.x - centre.x) <= module && std::abs(h.centre.y - centre.y) <= module) {
            h.centre.x = (h.centre.x * h.count + centre.x) / (h.count + 1);
            h.centre.y = (h.centre.y * h.count + centre.y) / (h.count + 1);
            ++h.count;
            return;
        }
    }
    hits.push_back({centre, 1});
}

// Patterns seen on several rows first, then the one nearest the prediction.
std::optional<Point> best_hit(const std::vector<AlignmentHit>& hits, Point predicted, double module) {
    const AlignmentHit* best = nullptr;
    double best_score = 0;
    for (const AlignmentHit& h : hits) {
        const double distance = std::hypot(h.centre.x - predicted.x, h.centre.y - predicted.y) / std::max(module, 1.0);
        const double score = std::min(h.count, 3) * 2.0 - distance;
        if (!best || score > best_score) {
            best = &h;
            best_score = score;
        }
    }
    if (!best) return std::nullopt;
    return best->centre;
}

}  // namespace

std::vector<Finder> find_finders(const Binary& image, std::size_t limit) {
    std::vector<Finder> found;
    std::vector<double> last_row;  // where each finder was last confirmed
    std::size_t first_active = 0;
    // Start of every run of the row, then the row's end.
    const auto starts_buffer = std::make_unique_for_overwrite<int[]>(static_cast<std::size_t>(image.width) + 1);
    int* const starts = starts_buffer.get();
    for (int y = 0; y < image.height; y += row_step) {
        const std::uint8_t* row =
            image.dark.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        const int runs = run_starts(row, image.width, starts);
        const int first_dark = image.at(0, y) ? 0 : 1;
        for (int i = first_dark; i + 4 < runs; i += 2) {
            if (!finder_ratio(starts + i)) continue;
            const double total = starts[i + 5] - starts[i];
            const double cx = starts[i + 2] + (starts[i + 3] - starts[i + 2]) / 2.0;
            if (const auto f = confirm(image, cx, y, total)) remember(found, last_row, first_active, *f);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Finder& a, const Finder& b) { return a.count > b.count; });
    if (found.size() > limit) found.resize(limit);
    return found;
}

std::optional<double> finder_width(const Binary& image, Point from, double dx, double dy) {
    double offset = 0;
    const auto r = cross(image, from.x, from.y, dx, dy, 4096, offset);
    if (!r || !finder_ratio(*r)) return std::nullopt;
    return sum(*r);
}

std::optional<Point> find_alignment(const Binary& image, Point predicted, double module, double radius) {
    const auto box = search_box(image, predicted, radius);
    if (!box) return std::nullopt;
    const ModuleRuns runs = module_runs(module);
    std::vector<AlignmentHit> hits;
    for (int y = box->y0; y < box->y1; ++y) {
        scan_alignment_row(image, y, box->x0, box->x1, runs, [&](double cx) {
            if (const auto centre = confirm_down(image, cx, y, runs)) merge_hit(hits, *centre, module);
        });
    }
    return best_hit(hits, predicted, module);
}

}  // namespace qr
