/*
 * Numbers the steps and builds their shapes as vector paths. step_box turns a stroke width into a
 * square, and step_disc and step_digits each derive their geometry from such a box alone, so both
 * follow it when it moves or grows. step_digits works out one scale for the whole number, then has
 * digit append each character's centre lines to a single path through a Glyph; the caller strokes
 * that path with the returned width.
 */
#include "editor/step.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>

namespace document {

namespace {

using path_raster::Path;

// Digits are drawn as strokes through centre lines laid out in a cell 0.6 wide and 1 high, y
// downwards; a Glyph maps the cell onto the image.
struct Glyph {
    Path& path;
    double left, top, scale;

    path_raster::Point at(double x, double y) const { return {left + x * scale, top + y * scale}; }
    void move(double x, double y) const { path.move_to(at(x, y)); }
    void line(double x, double y) const { path.line_to(at(x, y)); }
    void cubic(double x1, double y1, double x2, double y2, double x, double y) const {
        path.cubic_to(at(x1, y1), at(x2, y2), at(x, y));
    }
    void ellipse(double l, double t, double r, double b) const {
        path.add_ellipse(left + l * scale, top + t * scale, left + r * scale, top + b * scale);
    }
    // An elliptic arc from angle a0 to a1 (radians, clockwise on screen from the right), joined
    // to the open subpath by a line, as cubics of at most a quarter turn each.
    void arc(double cx, double cy, double rx, double ry, double a0, double a1) const {
        // At least one piece, so a sweep of zero does not divide by zero below. The top of the 2
        // sweeps pi + 0.1, just over two quarter turns, and so takes three pieces.
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / (std::numbers::pi / 2))));
        const double step = (a1 - a0) / pieces;
        // Length of the control arms as a fraction of the radius, about 0.552 for a quarter turn.
        // It has the sign of step, so arcs running backwards work too.
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        line(cx + rx * std::cos(a0), cy + ry * std::sin(a0));
        for (int i = 0; i < pieces; ++i) {
            const double t0 = a0 + step * i, t1 = t0 + step;
            const double x0 = cx + rx * std::cos(t0), y0 = cy + ry * std::sin(t0);
            const double x1 = cx + rx * std::cos(t1), y1 = cy + ry * std::sin(t1);
            cubic(x0 - k * rx * std::sin(t0), y0 + k * ry * std::cos(t0), x1 + k * rx * std::sin(t1),
                  y1 - k * ry * std::cos(t1), x1, y1);
        }
    }
};

constexpr double cell_width = 0.6;
constexpr double pi = std::numbers::pi;

void digit(const Glyph& g, char c) {
    switch (c) {
    case '0':
        g.ellipse(0, 0, 0.6, 1);
        return;
    case '1':
        g.move(0.1, 0.22), g.line(0.36, 0), g.line(0.36, 1);
        return;
    case '2':
        g.move(0.02, 0.19), g.arc(0.3, 0.28, 0.3, 0.28, pi + 0.35, 2 * pi + 0.45), g.line(0, 1), g.line(0.6, 1);
        return;
    case '3':
        // The upper arc ends at (0.3, 0.47), exactly where the lower one begins, so the line that
        // arc adds there has no length.
        g.move(0.05, 0.12), g.arc(0.3, 0.235, 0.27, 0.235, pi + 0.5, 2.5 * pi);
        g.arc(0.3, 0.735, 0.3, 0.265, -pi / 2, pi - 0.5);
        return;
    case '4':
        g.move(0.45, 1), g.line(0.45, 0), g.line(0, 0.68), g.line(0.6, 0.68);
        return;
    case '5':
        g.move(0.56, 0), g.line(0.08, 0), g.line(0.04, 0.46), g.arc(0.3, 0.68, 0.3, 0.32, -2.4, pi - 0.5);
        return;
    case '6':
        // The tail ends at (0, 0.71), the leftmost point of the bowl, so the two strokes meet.
        g.ellipse(0, 0.42, 0.6, 1), g.move(0.52, 0.06), g.cubic(0.3, -0.06, 0, 0.2, 0, 0.71);
        return;
    case '7':
        g.move(0, 0), g.line(0.6, 0), g.line(0.18, 1);
        return;
    case '8':
        g.ellipse(0.04, 0, 0.56, 0.46), g.ellipse(0, 0.46, 0.6, 1);
        return;
    case '9':
        g.ellipse(0, 0, 0.6, 0.58), g.move(0.6, 0.29), g.cubic(0.6, 0.8, 0.3, 1.06, 0.08, 0.94);
        return;
    default:
        return;
    }
}

// Proportions of the disc's diameter: the digits' centre lines, their stroke, the space between
// two digits, and the widest the whole number may be.
constexpr double digit_height = 0.42;
constexpr double digit_stroke = 0.1;
constexpr double digit_gap = 0.05;
constexpr double widest = 0.72;

}  // namespace

std::uint32_t next_step(const std::vector<Item>& items) {
    std::uint32_t highest = 0;
    for (const Item& item : items) {
        if (const auto* step = std::get_if<Step>(&item.content)) highest = std::max(highest, step->number);
    }
    // At the maximum, adding 1 would wrap to 0, so the highest number is repeated instead.
    return highest == std::numeric_limits<std::uint32_t>::max() ? highest : highest + 1;
}

float step_diameter(float width) { return 12.0f + 5.0f * width; }

Box step_box(Point centre, float width) {
    const float r = step_diameter(width) / 2;
    return {{centre.x - r, centre.y - r}, {centre.x + r, centre.y + r}};
}

path_raster::Path step_disc(const Box& box) {
    const double d = std::min(box.max.x - box.min.x, box.max.y - box.min.y);
    Path disc;
    disc.add_circle(
        {(static_cast<double>(box.min.x) + box.max.x) / 2, (static_cast<double>(box.min.y) + box.max.y) / 2}, d / 2);
    return disc;
}

Digits step_digits(const Box& box, std::uint32_t number) {
    const double d = std::min(box.max.x - box.min.x, box.max.y - box.min.y);
    const std::string text = std::to_string(number);
    const auto n = static_cast<double>(text.size());
    // Width of the inked number as a fraction of the diameter at full size, counting one whole
    // stroke per digit. One digit takes 0.352; two take 0.754, more than widest, so fit becomes
    // about 0.955.
    const double natural = n * (cell_width * digit_height + digit_stroke) + (n - 1) * digit_gap;
    const double fit = std::min(1.0, widest / natural);
    // Height, stroke and gap shrink by the same factor, so a long number keeps its proportions.
    const double scale = digit_height * fit * d, stroke = digit_stroke * fit * d, gap = digit_gap * fit * d;
    const double advance = cell_width * scale + stroke + gap;
    const double cx = (static_cast<double>(box.min.x) + box.max.x) / 2;
    const double cy = (static_cast<double>(box.min.y) + box.max.y) / 2;
    // From the first centre line to the last, so one stroke less than the inked width: half a
    // stroke sticks out at either end. Two digits on a disc 32 wide give about 20 here and 23 once
    // stroked, which is 0.72 of 32.
    const double lines_width = n * cell_width * scale + (n - 1) * (stroke + gap);
    Digits out;
    out.stroke = stroke;
    for (std::size_t i = 0; i < text.size(); ++i)
        digit(Glyph{out.path, cx - lines_width / 2 + static_cast<double>(i) * advance, cy - scale / 2, scale}, text[i]);
    return out;
}

}  // namespace document
