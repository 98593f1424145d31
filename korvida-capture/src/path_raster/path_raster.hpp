#pragma once
// Anti-aliased coverage of paths: the exact area of every pixel covered under the non-zero rule.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "path_raster/flatten.hpp"
#include "path_raster/path.hpp"

namespace path_raster {

// How far flattened curves and arcs may stray from the true shape, in pixels.
inline constexpr double tolerance = 0.05;

// Contours whose non-zero fill is the path's interior (open subpaths are closed by a line).
std::vector<Contour> fill_outline(const Path& path);
// Contours whose non-zero fill is the stroke of the path: `width` wide, round joins and caps.
std::vector<Contour> stroke_outline(const Path& path, double width);

// Scan converts contours into a width x height grid whose pixel (0, 0) lies at `origin`,
// one row at a time, top to bottom. Each pixel's coverage is the area of it where the winding
// number is not zero, exact up to float rounding: no supersampling. Parts of the contours
// outside the grid are clipped; the contours must have finite coordinates.
class Scanner {
public:
    // A run of pixels in a row: all `value` when value >= 0 (a solid interior), otherwise each
    // pixel's own coverage in the row's `coverage` array.
    struct Span {
        int begin = 0;
        int end = 0;
        float value = -1;
    };
    // A row's coverage: the spans, left to right and not overlapping; pixels in no span have
    // coverage 0.
    struct Row {
        const Span* spans = nullptr;
        std::size_t count = 0;
        const float* coverage = nullptr;  // indexed by column, valid inside varying spans
        bool empty() const { return count == 0; }
    };

    Scanner(const std::vector<Contour>& contours, Point origin, int width, int height);

    // Row y of the grid. Rows are asked for in increasing order, skipping any; the data stays
    // valid until the next call.
    Row row(int y);

private:
    struct Edge {
        double x0, y0, x1, y1;  // y0 < y1
        double dxdy;
        int dir;  // +1 where the contour runs downwards
    };
    struct Piece {
        float key;     // xa + xb: twice the x in the middle of the strip
        float xa, xb;  // x at the top and the bottom of the strip
        std::uint32_t edge;
        int dir;  // the edge's, at hand for the winding count
    };
    // Where an edge bounds the covered area within the current row: consecutive strips add up.
    struct Transition {
        double top = 0, bottom = 0;
        int sign = 0;  // +1 entering the covered area left to right, -1 leaving, 0 none yet
    };

    void add_edge(Point p, Point q);
    void keep_edge(double x0, double y0, double x1, double y1, int dir);
    void scan_row(int y);
    // Reorders `edges` by x, which keeps the next strip's sort short.
    void strip(double ya, double yb, std::size_t* edges, std::size_t count);
    void transition(std::size_t edge, double ya, double yb, int sign);
    void flush_transitions();
    void accumulate(double xa, double xb, double height);
    void resolve_row();
    // Columns are counted in int like every coordinate here; the cells start at column 0.
    float& cell(int column) { return cells_[static_cast<std::size_t>(column)]; }

    int width_;
    int height_;
    std::vector<Edge> edges_;  // sorted by y0
    std::size_t next_edge_ = 0;
    std::vector<std::size_t> active_;
    std::vector<float> cells_;           // per column: signed area and cover, summed along the row
    std::unique_ptr<float[]> coverage_;  // per column, inside the varying spans handed out
    struct Cells {
        int first, last;
    };
    std::vector<Cells> touched_;  // ranges of cells written in this row
    std::vector<Span> spans_;
    // Scratch reused from row to row.
    std::vector<Piece> pieces_;
    std::vector<std::pair<double, std::size_t>> starts_, ends_;
    std::vector<std::size_t> present_;
    std::vector<Transition> transitions_;  // by edge
    std::vector<std::size_t> pending_;     // edges with a transition in this row
    bool one_strip_ = false;               // the row is a single strip: accumulate at once
    bool vertical_row_ = false;            // the last row was one strip of vertical edges only
};

}  // namespace path_raster
