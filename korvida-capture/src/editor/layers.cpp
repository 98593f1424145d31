#include "editor/layers.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "editor/marks.hpp"
#include "editor/step.hpp"

namespace document {

namespace {

bool finite(const Box& box) {
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) && std::isfinite(box.max.y);
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

path_raster::Point at(Point p) { return {p.x, p.y}; }

// Arrow, line, pen and highlight: a path through the points, with the arrow's head added.
path_raster::Path stroke_path(const Item& item, Tool kind) {
    const std::vector<Point>& p = item.points;
    const Point first = p.front(), last = p.back();
    path_raster::Path path;
    path.move_to(at(first));
    if (kind == Tool::pen || kind == Tool::highlight) {
        // Uniform Catmull-Rom through every point, as cubic Béziers; the ends repeat.
        const int n = static_cast<int>(p.size());
        const auto pt = [&](int i) { return at(p[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]); };
        for (int i = 0; i + 1 < n; ++i) {
            const auto a = pt(i - 1), b = pt(i), c = pt(i + 1), d = pt(i + 2);
            path.cubic_to({b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6},
                          {c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6}, c);
        }
    } else {
        path.line_to(at(last));
    }
    // A lone point gets a tiny segment so that its round caps show as a dot.
    if (p.size() == 1) path.line_to({first.x + 0.01, first.y + 0.01});
    if (kind == Tool::arrow) {
        const double dx = static_cast<double>(last.x) - first.x, dy = static_cast<double>(last.y) - first.y;
        const double angle = std::atan2(dy, dx);
        const double head = std::min(std::hypot(dx, dy) * 0.45, std::max(item.width * 4.0, 10.0));
        for (const double a : {angle - 0.52, angle + 0.52}) {
            path.move_to(at(last));
            path.line_to({last.x - head * std::cos(a), last.y - head * std::sin(a)});
        }
    }
    return path;
}

Colour faded(Colour c) {
    c[3] = static_cast<std::uint8_t>(std::lround(c[3] * highlight_opacity));
    return c;
}

std::vector<Layer> shape_layers(const Item& item, Tool kind) {
    switch (kind) {
    case Tool::arrow:
    case Tool::line:
    case Tool::pen:
        return {{stroke_path(item, kind), item.colour, item.width, false}};
    case Tool::highlight:
        return {{stroke_path(item, kind), faded(item.colour), item.width * highlight_widen, false}};
    case Tool::rect:
    case Tool::ellipse: {
        const Box box = bounds(item);
        if (!finite(box)) return {};
        path_raster::Path path;
        if (kind == Tool::rect) path.add_rect(box.min.x, box.min.y, box.max.x, box.max.y);
        else path.add_ellipse(box.min.x, box.min.y, box.max.x, box.max.y);
        return {{std::move(path), item.colour, item.width, item.fill}};
    }
    default:
        return {};  // blur is no vector; select, text, callout, crop, step, pixelate draw nothing as shapes
    }
}

// White digits keep the mark's own alpha, so a faint step is faint throughout.
std::vector<Layer> step_layers(const Item& item, const Step& step) {
    const Box box = bounds(item);
    if (!finite(box)) return {};
    Digits digits = step_digits(box, step.number);
    return {{step_disc(box), item.colour, 0.5f, true},
            {std::move(digits.path), {255, 255, 255, item.colour[3]}, static_cast<float>(digits.stroke), false}};
}

// A callout's pointer from the tail to the nearest point of the label box, and its dot.
std::vector<Layer> pointer_layers(const Item& item, Point tail) {
    const Box box = bounds(item);
    if (!finite(box) || !finite(tail)) return {};
    path_raster::Path pointer;
    pointer.move_to(at(tail));
    pointer.line_to(at(nearest(box, tail)));
    path_raster::Path dot;
    dot.add_circle(at(tail), std::max(item.width * 1.2, 2.5));
    return {{std::move(pointer), item.colour, item.width, false}, {std::move(dot), item.colour, 0.5f, true}};
}

}  // namespace

std::vector<Layer> layers(const Item& item) {
    if (item.points.empty()) return {};
    if (const auto* shape = std::get_if<Shape>(&item.content)) return shape_layers(item, shape->kind);
    if (const auto* step = std::get_if<Step>(&item.content)) return step_layers(item, *step);
    if (const auto* label = std::get_if<Text>(&item.content); label && label->tail)
        return pointer_layers(item, *label->tail);
    return {};
}

}  // namespace document
