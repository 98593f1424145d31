#include "path_raster/path_raster.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "path_raster/stroke.hpp"

namespace path_raster {

// How it works. Each pixel row is cut into horizontal strips at every y where an edge starts or
// ends, so that within a strip every edge present runs from its top to its bottom. The edges of
// a strip are ordered by x and walked left to right with a running winding number; only those
// where the winding changes between zero and non-zero bound the covered area, and each of those
// adds its exact signed area and cover to the cells of the row (the accumulation of font
// rasterisers). A running sum along the row turns the cells into coverage. Overlapping contours
// (a stroke's pieces, subpaths meeting at an arrow's tip) are thus united exactly instead of
// being summed, which would darken the pixels along shared edges. Where two edges cross inside a
// strip the strip is cut again at the crossing.

namespace {

// Strips thinner than this are not cut at crossings any more: what is left is below any
// visible difference.
constexpr double thinnest_strip = 1e-3;
// Edges closer than this are taken as touching, not crossing (strip positions are floats).
constexpr float touching = 1e-3f;

// Insertion sort: the lists sorted here are short and mostly in order already.
template <typename T, typename Less>
void sort_small(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        T item = v[i];
        std::size_t j = i;
        for (; j > 0 && less(item, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = item;
    }
}

}  // namespace

std::vector<Contour> fill_outline(const Path& path) {
    std::vector<Contour> contours;
    for (Polyline& line : flatten(path, tolerance)) contours.push_back(std::move(line.points));
    return contours;
}

std::vector<Contour> stroke_outline(const Path& path, double width) {
    return stroke(flatten(path, tolerance), width, tolerance);
}

Scanner::Scanner(const std::vector<Contour>& contours, Point origin, int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    for (const Contour& contour : contours) {
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const Point& p = contour[i];
            const Point& q = contour[i + 1 < contour.size() ? i + 1 : 0];
            add_edge({p.x - origin.x, p.y - origin.y}, {q.x - origin.x, q.y - origin.y});
        }
    }
    // Order the edges by the row they start in, which is all that taking them in needs. Counted
    // over the rows where edges start only: a mark on a tall grid starts its edges in a few of
    // its rows.
    if (!edges_.empty()) {
        const auto [low, high] =
            std::minmax_element(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
        const auto top = static_cast<std::size_t>(low->y0);
        std::vector<std::uint32_t> first(static_cast<std::size_t>(high->y0) - top + 1, 0);
        for (const Edge& e : edges_) ++first[static_cast<std::size_t>(e.y0) - top];
        std::uint32_t total = 0;
        for (std::uint32_t& n : first) total += std::exchange(n, total);
        std::vector<Edge> sorted(edges_.size());
        for (const Edge& e : edges_) sorted[first[static_cast<std::size_t>(e.y0) - top]++] = e;
        edges_ = std::move(sorted);
    }
    cells_.assign(static_cast<std::size_t>(width_) + 2, 0.0f);
    // Written inside each varying span before it is handed out, so never cleared.
    coverage_ = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(width_));
    transitions_.resize(edges_.size());
}

// Clips an edge to the grid's rows. Columns are handled so that coverage stays exact: the part
// left of the grid still bounds everything to its right, so it is kept as a vertical edge on the
// left border; the part right of the grid bounds nothing visible and is dropped.
void Scanner::add_edge(Point p, Point q) {
    if (p.y == q.y) return;
    int dir = 1;
    if (p.y > q.y) {
        std::swap(p, q);
        dir = -1;
    }
    const double h = height_, w = width_;
    if (q.y <= 0 || p.y >= h) return;
    const auto x_at = [&](double y) { return p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y); };
    const Point top = p.y < 0 ? Point{x_at(0), 0} : p;
    const Point bottom = q.y > h ? Point{x_at(h), h} : q;

    // Cut where the edge crosses the left or the right border.
    double ys[4] = {top.y, 0, 0, 0};
    int count = 1;
    for (const double border : {0.0, w}) {
        if ((top.x < border) != (bottom.x < border)) {
            const double y = top.y + (border - top.x) * (bottom.y - top.y) / (bottom.x - top.x);
            if (y > top.y && y < bottom.y) ys[count++] = y;
        }
    }
    if (count == 3 && ys[2] < ys[1]) std::swap(ys[1], ys[2]);
    ys[count++] = bottom.y;
    const auto x_on = [&](double y) {
        return y == top.y      ? top.x
               : y == bottom.y ? bottom.x
                               : top.x + (y - top.y) * (bottom.x - top.x) / (bottom.y - top.y);
    };
    for (int i = 0; i + 1 < count; ++i) {
        const double ya = ys[i], yb = ys[i + 1];
        const double middle = x_on((ya + yb) / 2);
        if (middle > w) continue;
        if (middle < 0) keep_edge(0, ya, 0, yb, dir);
        else keep_edge(std::clamp(x_on(ya), 0.0, w), ya, std::clamp(x_on(yb), 0.0, w), yb, dir);
    }
}

void Scanner::keep_edge(double x0, double y0, double x1, double y1, int dir) {
    if (y1 > y0) edges_.push_back({x0, y0, x1, y1, (x1 - x0) / (y1 - y0), dir});
}

Scanner::Row Scanner::row(int y) {
    const bool repeatable = std::exchange(vertical_row_, false);
    if (y < 0 || y >= height_) {
        spans_.clear();
        return {};
    }
    const std::size_t kept = active_.size();
    std::erase_if(active_, [&](std::size_t e) { return edges_[e].y1 <= y; });
    bool same_edges = active_.size() == kept;
    for (; next_edge_ < edges_.size() && edges_[next_edge_].y0 < y + 1; ++next_edge_) {
        if (edges_[next_edge_].y1 > y) {
            active_.push_back(next_edge_);
            same_edges = false;
        }
    }
    if (active_.empty()) {
        spans_.clear();
        return {};
    }
    // The sides of rectangles: when the row before had only vertical edges, each through the
    // whole row, and this row has the same ones, still through the whole row, every pixel is
    // covered as before and the spans and coverage handed out last time are this row's too.
    const double bottom = y + 1.0;
    if (repeatable && same_edges &&
        std::all_of(active_.begin(), active_.end(), [&](std::size_t e) { return edges_[e].y1 >= bottom; })) {
        vertical_row_ = true;
        return {spans_.data(), spans_.size(), coverage_.get()};
    }
    spans_.clear();
    scan_row(y);
    flush_transitions();
    resolve_row();
    return {spans_.data(), spans_.size(), coverage_.get()};
}

// Turns the cells into spans. Only cells that edges wrote to need a running sum pixel by pixel;
// between them the sum, and so the coverage, stays the same.
void Scanner::resolve_row() {
    const auto add = [&](int begin, int end, float value) {
        end = std::min(end, width_);
        if (begin >= end || value == 0) return;
        if (value < 0 && !spans_.empty() && spans_.back().value < 0 && spans_.back().end == begin)
            spans_.back().end = end;
        else spans_.push_back({begin, end, value});
    };
    // Below 1/1024 the float sum is rounding noise of edges that cancelled.
    const auto uniform = [](float sum) { return sum > 1.0f / 1024 ? std::min(sum, 1.0f) : 0.0f; };
    // Few ranges per row (one per edge that bounds the covered area), so a plain sort is cheap.
    sort_small(touched_, [](const Cells& a, const Cells& b) { return a.first < b.first; });
    float sum = 0;
    int at = 0;  // cells before this one are summed
    for (std::size_t i = 0; i < touched_.size();) {
        const int first = touched_[i].first;
        int last = touched_[i].last;
        for (++i; i < touched_.size() && touched_[i].first <= last + 1; ++i) last = std::max(last, touched_[i].last);
        add(at, first, uniform(sum));
        // The last cell of a row may lie one or two past its last pixel.
        const int shown = std::min(last, width_ - 1);
        for (int x = first; x <= shown; ++x) {
            sum += cell(x);
            cell(x) = 0;
            coverage_[static_cast<std::size_t>(x)] = std::clamp(sum, 0.0f, 1.0f);
        }
        for (int x = std::max(first, shown + 1); x <= last; ++x) {
            sum += cell(x);
            cell(x) = 0;
        }
        add(first, last + 1, -1);
        at = last + 1;
    }
    touched_.clear();
    add(at, width_, uniform(sum));
}

void Scanner::scan_row(int y) {
    const double top = y, bottom = y + 1.0;
    const bool whole = std::all_of(active_.begin(), active_.end(),
                                   [&](std::size_t e) { return edges_[e].y0 <= top && edges_[e].y1 >= bottom; });
    if (whole) {
        one_strip_ = true;
        strip(top, bottom, active_.data(), active_.size());
        one_strip_ = false;
        vertical_row_ =
            std::all_of(active_.begin(), active_.end(), [&](std::size_t e) { return edges_[e].x0 == edges_[e].x1; });
        return;
    }
    // Sweep down the row; between consecutive starts and ends the same edges span the strip.
    // Edges that start above the row are there from its top, in the order the last row left
    // them; only starts and ends inside the row are events to sort.
    starts_.clear();
    ends_.clear();
    present_.clear();
    for (const std::size_t e : active_) {
        if (edges_[e].y0 > top) starts_.emplace_back(edges_[e].y0, e);
        else present_.push_back(e);
        if (edges_[e].y1 < bottom) ends_.emplace_back(edges_[e].y1, e);
    }
    sort_small(starts_, std::less<>{});
    sort_small(ends_, std::less<>{});
    std::size_t s = 0, t = 0;
    for (double at = top;;) {
        // Erased in place: the order left by the last strip makes the next one's sort short.
        for (; t < ends_.size() && ends_[t].first <= at; ++t)
            present_.erase(std::find(present_.begin(), present_.end(), ends_[t].second));
        for (; s < starts_.size() && starts_[s].first <= at; ++s) present_.push_back(starts_[s].second);
        double next = bottom;
        if (s < starts_.size()) next = std::min(next, starts_[s].first);
        if (t < ends_.size()) next = std::min(next, ends_[t].first);
        if (next > at && !present_.empty()) strip(at, next, present_.data(), present_.size());
        if (next >= bottom) return;
        at = next;
    }
}

void Scanner::strip(double ya, double yb, std::size_t* edges, std::size_t count) {
    pieces_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Edge& e = edges_[edges[i]];
        const auto xa = static_cast<float>(e.x0 + (ya - e.y0) * e.dxdy);
        const auto xb = static_cast<float>(e.x0 + (yb - e.y0) * e.dxdy);
        pieces_.push_back({xa + xb, xa, xb, static_cast<std::uint32_t>(edges[i]), e.dir});
    }
    const auto left_of = [](const Piece& a, const Piece& b) { return a.key < b.key; };
    if (pieces_.size() < 32) sort_small(pieces_, left_of);
    else std::sort(pieces_.begin(), pieces_.end(), left_of);
    for (std::size_t i = 0; i < count; ++i) edges[i] = pieces_[i].edge;

    if (yb - ya > thinnest_strip) {
        // Neighbours in the middle whose order differs at the top or the bottom cross; any
        // crossing shows up between some pair of neighbours.
        double cuts[8];
        int cut_count = 0;
        for (std::size_t i = 1; i < pieces_.size() && cut_count < 8; ++i) {
            const Piece& a = pieces_[i - 1];
            const Piece& b = pieces_[i];
            if (a.xa <= b.xa + touching && a.xb <= b.xb + touching) continue;
            const double gap_top = static_cast<double>(b.xa) - a.xa, gap_bottom = static_cast<double>(b.xb) - a.xb;
            double t = gap_top / (gap_top - gap_bottom);
            if (!(t > 0.01 && t < 0.99)) t = 0.5;
            cuts[cut_count++] = ya + t * (yb - ya);
        }
        if (cut_count > 0) {
            for (int i = 1; i < cut_count; ++i)
                for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
            double at = ya;
            for (int i = 0; i < cut_count; ++i) {
                if (cuts[i] > at) {
                    strip(at, cuts[i], edges, count);
                    at = cuts[i];
                }
            }
            strip(at, yb, edges, count);
            return;
        }
    }

    int winding = 0;
    for (const Piece& p : pieces_) {
        const int before = winding;
        winding += p.dir;
        if (before == 0 && winding != 0) transition(p.edge, ya, yb, 1);
        else if (before != 0 && winding == 0) transition(p.edge, ya, yb, -1);
    }
}

// Strips cut an edge into pieces; where it bounds the covered area in consecutive strips with
// the same sign, those pieces are one line, and accumulating them once costs less. A row that
// is one strip has nothing to merge.
void Scanner::transition(std::size_t edge, double ya, double yb, int sign) {
    if (one_strip_) {
        const Edge& e = edges_[edge];
        accumulate(e.x0 + (ya - e.y0) * e.dxdy, e.x0 + (yb - e.y0) * e.dxdy, sign * (yb - ya));
        return;
    }
    Transition& t = transitions_[edge];
    if (t.sign == sign && t.bottom == ya) {
        t.bottom = yb;
        return;
    }
    if (t.sign == 0) {
        pending_.push_back(edge);
    } else {
        const Edge& e = edges_[edge];
        accumulate(e.x0 + (t.top - e.y0) * e.dxdy, e.x0 + (t.bottom - e.y0) * e.dxdy, t.sign * (t.bottom - t.top));
    }
    t = {ya, yb, sign};
}

void Scanner::flush_transitions() {
    for (const std::size_t edge : pending_) {
        Transition& t = transitions_[edge];
        const Edge& e = edges_[edge];
        accumulate(e.x0 + (t.top - e.y0) * e.dxdy, e.x0 + (t.bottom - e.y0) * e.dxdy, t.sign * (t.bottom - t.top));
        t = {};
    }
    pending_.clear();
}

// Adds the signed area that a piece of edge (within one row, `height` tall, negative where it
// ends the covered area) leaves to its right: in each column it crosses, the part right of it;
// in every column further right, the whole height (carried by the running sum).
void Scanner::accumulate(double xa, double xb, double height) {
    const double w = width_;
    const double lo = std::clamp(std::min(xa, xb), 0.0, w);
    const double hi = std::clamp(std::max(xa, xb), 0.0, w);
    const int c0 = static_cast<int>(lo);
    // The column holding hi, taking a piece that ends exactly on a column edge as ending before it.
    int c1 = static_cast<int>(hi);
    if (c1 > c0 && c1 == hi) --c1;
    touched_.push_back({c0, c1 + 1});
    if (c1 == c0) {
        const double f = (lo + hi) / 2 - c0;  // mean position inside the column
        cell(c0) += static_cast<float>(height * (1 - f));
        cell(c0 + 1) += static_cast<float>(height * f);
        return;
    }
    const double slope = height / (hi - lo);  // height per unit of x
    const double w0 = c0 + 1 - lo;            // width of the piece in the first column
    const double a0 = slope * w0;
    cell(c0) += static_cast<float>(a0 * w0 / 2);
    cell(c0 + 1) += static_cast<float>(a0 * (1 - w0 / 2));
    if (c1 > c0 + 1) {
        const float half = static_cast<float>(slope / 2);
        cell(c0 + 1) += half;
        for (int c = c0 + 2; c < c1; ++c) cell(c) += static_cast<float>(slope);
        cell(c1) += half;
    }
    const double w1 = hi - c1;  // width of the piece in the last column
    const double a1 = slope * w1;
    cell(c1) += static_cast<float>(a1 * (1 - w1 / 2));
    cell(c1 + 1) += static_cast<float>(a1 * w1 / 2);
}

}  // namespace path_raster
