#include "editor/draw_path.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/composite.hpp"
#include "path_raster/clip.hpp"
#include "path_raster/path_raster.hpp"
#include "path_raster/stroke.hpp"

namespace document {

namespace {

// Straight colour of a premultiplied channel c under alpha a (0 < a < 255), rounded as
// trunc(clamp(c / (a / 255) + 0.5, 0, 255)) in double precision, tabulated once.
class Unpremultiply {
public:
    Unpremultiply() : table_(256 * 256) {
        for (int a = 1; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                table_[static_cast<std::size_t>(a * 256 + c)] =
                    static_cast<std::uint8_t>(std::trunc(std::clamp(c / (a / 255.0) + 0.5, 0.0, 255.0)));
    }
    std::uint8_t operator()(int a, int c) const { return table_[static_cast<std::size_t>(a * 256 + c)]; }

private:
    std::vector<std::uint8_t> table_;
};

const Unpremultiply& unpremultiply() {
    static const Unpremultiply table;
    return table;
}

struct Region {
    int left, top, right, bottom;
};

// The path's bounds widened by pad on every side, rounded outwards and clamped to the target.
bool padded_region(const path_raster::Bounds& box, double pad, const image::Image& target, Region& out) {
    // Images are far narrower than 2^31 pixels, so every edge fits an int.
    const auto edge = [](double v, std::uint32_t size) { return static_cast<int>(image::clamp_edge(v, size)); };
    out = {edge(std::floor(box.left - pad), target.width), edge(std::floor(box.top - pad), target.height),
           edge(std::ceil(box.right + pad), target.width), edge(std::ceil(box.bottom + pad), target.height)};
    return out.left < out.right && out.top < out.bottom;
}

// One row of the canvas: the stroke laid over the fill in a single colour, then laid over the
// target. The canvas pixel for stroke coverage s and fill coverage f is the premultiplied colour
// times k = s + f * (1 - alpha * s), rounded to 8 bits.
class Painter {
public:
    explicit Painter(std::array<std::uint8_t, 4> colour)
        : alpha_(colour[3] / 255.0f),
          premultiplied_{colour[0] * alpha_, colour[1] * alpha_, colour[2] * alpha_, static_cast<float>(colour[3])} {}

    void paint(std::uint8_t* row, const path_raster::Scanner::Row& stroke,
               const path_raster::Scanner::Row& fill) const {
        using Span = path_raster::Scanner::Span;
        const Span* s = stroke.spans;
        const Span* s_end = s + stroke.count;
        const Span* f = fill.spans;
        const Span* f_end = f + fill.count;
        constexpr int far = 1 << 30;
        for (int x = 0;;) {
            while (s != s_end && s->end <= x) ++s;
            while (f != f_end && f->end <= x) ++f;
            if (s == s_end && f == f_end) return;
            const bool in_s = s != s_end && s->begin <= x, in_f = f != f_end && f->begin <= x;
            // Where the current piece ends: the end of a span we are in, or the start of the next.
            const int s_next = s == s_end ? far : in_s ? s->end : s->begin;
            const int f_next = f == f_end ? far : in_f ? f->end : f->begin;
            const int end = std::min(s_next, f_next);
            if (in_s || in_f)
                run(row, x, end, in_s ? s->value : 0.0f, stroke.coverage, in_f ? f->value : 0.0f, fill.coverage);
            x = end;
        }
    }

private:
    // Pixels [begin, end) where each side is either uniform (value >= 0) or varying.
    void run(std::uint8_t* row, int begin, int end, float s, const float* s_cov, float f, const float* f_cov) const {
        if (s >= 0 && f >= 0) {
            std::uint8_t pixel[4];
            if (canvas_pixel(s, f, pixel)) composite_run(row + 4 * begin, static_cast<std::size_t>(end - begin), pixel);
            return;
        }
        for (int x = begin; x < end; ++x) {
            std::uint8_t pixel[4];
            if (canvas_pixel(s >= 0 ? s : s_cov[x], f >= 0 ? f : f_cov[x], pixel)) composite_over(row + 4 * x, pixel);
        }
    }

    // The canvas pixel turned back to straight alpha; false where it is transparent.
    bool canvas_pixel(float s, float f, std::uint8_t* pixel) const {
        const float k = s + f * (1 - alpha_ * s);
        for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(premultiplied_[c] * k + 0.5f);
        const int a = pixel[3];
        if (a == 0) return false;
        if (a < 255) {
            const Unpremultiply& straight = unpremultiply();
            for (int c = 0; c < 3; ++c) pixel[c] = straight(a, pixel[c]);
        }
        return true;
    }

    float alpha_;
    float premultiplied_[4];
};

path_raster::Bounds widened(const path_raster::Bounds& box, double by) {
    return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

// The stroke's outline as far as the canvas can show it, so that its cost follows the canvas, not
// the mark's geometry (a width of 1e38 took seconds on a 32 x 61 image: every round join became
// thousands of chords). Every canvas point lies within `reach` of the centre, so a stroke whose
// path passes nearer than half - reach covers the whole canvas and becomes the canvas itself, and
// one farther than half + reach covers none of it. Otherwise the path is cut to where its
// stroke can reach the canvas; the half width is then at most the path's distance plus the
// canvas, so the joins stay as fine as the canvas needs.
std::vector<path_raster::Contour> stroke_on(const std::vector<path_raster::Polyline>& lines, double half,
                                            const path_raster::Bounds& canvas) {
    const path_raster::Point centre{(canvas.left + canvas.right) / 2, (canvas.top + canvas.bottom) / 2};
    const double reach = std::hypot(canvas.right - canvas.left, canvas.bottom - canvas.top) / 2;
    const double nearest = path_raster::distance(lines, centre);
    // One pixel of slack on either side for the anti-aliased edge; infinity (no segment) fails too.
    if (!(nearest <= half + reach + 1)) return {};
    if (nearest + reach + 1 < half)
        return {{{canvas.left, canvas.top},
                 {canvas.right, canvas.top},
                 {canvas.right, canvas.bottom},
                 {canvas.left, canvas.bottom}}};
    return path_raster::stroke(path_raster::clip_lines(lines, widened(canvas, half + 2)), 2 * half,
                               path_raster::tolerance);
}

}  // namespace

void draw_path(image::Image& target, const path_raster::Path& path, std::array<std::uint8_t, 4> colour, float width,
               bool fill) {
    const auto box = path_raster::bounds(path);
    if (!box || !std::isfinite(width) || !image::valid(target)) return;
    Region region{};
    if (!padded_region(*box, std::ceil(width) + 2.0, target, region)) return;

    const int columns = region.right - region.left, rows = region.bottom - region.top;
    const path_raster::Point origin{static_cast<double>(region.left), static_cast<double>(region.top)};
    const std::vector<path_raster::Polyline> lines = path_raster::flatten(path, path_raster::tolerance);
    const path_raster::Bounds canvas{origin.x, origin.y, static_cast<double>(region.right),
                                     static_cast<double>(region.bottom)};
    path_raster::Scanner strokes(stroke_on(lines, std::max(width, 0.5f) / 2.0, canvas), origin, columns, rows);
    // Clipped to the canvas, a fill keeps every winding number on it and loses what lies beyond.
    path_raster::Scanner fills(
        fill ? path_raster::clip_polygons(lines, widened(canvas, 2)) : std::vector<path_raster::Contour>{}, origin,
        columns, rows);
    const Painter painter(colour);
    for (int y = 0; y < rows; ++y) {
        const auto s = strokes.row(y);
        const auto f = fills.row(y);
        if (s.empty() && f.empty()) continue;
        std::uint8_t* row = target.pixels.data() + image::offset(target, static_cast<std::uint32_t>(region.left),
                                                                 static_cast<std::uint32_t>(region.top + y));
        painter.paint(row, s, f);
    }
}

}  // namespace document
