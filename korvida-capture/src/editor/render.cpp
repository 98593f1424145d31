#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <variant>
#include <vector>

#include "editor/composite.hpp"
#include "editor/document.hpp"
#include "editor/draw_path.hpp"
#include "editor/marks.hpp"
#include "image/image_ops.hpp"
#include "path_raster/path.hpp"

namespace document {

namespace {

bool finite(const Box& box) {
    return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) && std::isfinite(box.max.y);
}

path_raster::Point at(Point p) { return {p.x, p.y}; }

// Whole pixels touched by the box, clamped to the image: floor of the low edges, ceil of the
// high ones. False when nothing of it lies inside.
struct PixelRect {
    std::uint32_t x0, y0, x1, y1;
};

bool pixel_rect(const Box& box, const image::Image& target, PixelRect& out) {
    if (!finite(box)) return false;
    using image::clamp_edge;
    out = {clamp_edge(std::floor(box.min.x), target.width), clamp_edge(std::floor(box.min.y), target.height),
           clamp_edge(std::ceil(box.max.x), target.width), clamp_edge(std::ceil(box.max.y), target.height)};
    return out.x1 > out.x0 && out.y1 > out.y0;
}

// Arrow, line and pen: a path through the points, with the arrow's head added.
path_raster::Path stroke_path(const Item& item, Tool kind) {
    const std::vector<Point>& p = item.points;
    const Point first = p.front(), last = p.back();
    path_raster::Path path;
    path.move_to(at(first));
    if (kind == Tool::pen) {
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

void draw_shape(image::Image& target, const Item& item, Tool kind) {
    const Box box = bounds(item);
    switch (kind) {
    case Tool::arrow:
    case Tool::line:
    case Tool::pen:
        draw_path(target, stroke_path(item, kind), item.colour, item.width, false);
        return;
    case Tool::rect:
    case Tool::ellipse: {
        if (!finite(box)) return;
        path_raster::Path path;
        if (kind == Tool::rect) path.add_rect(box.min.x, box.min.y, box.max.x, box.max.y);
        else path.add_ellipse(box.min.x, box.min.y, box.max.x, box.max.y);
        draw_path(target, path, item.colour, item.width, item.fill);
        return;
    }
    case Tool::blur: {
        PixelRect r{};
        if (!pixel_rect(box, target, r)) return;
        const std::uint32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
        // fmax/fmin also turn a NaN strength into 1.
        const float strength = std::fmin(std::fmax(item.blur, 1.0f), 80.0f);
        // The blurred pixels replace the old ones as they are. A blur works on the image itself,
        // sparing a patch-sized copy out and back.
        if (!item.pixelate) {
            image::gaussian_blur_region(target, r.x0, r.y0, w, h, strength);
            return;
        }
        const auto n = static_cast<std::uint32_t>(std::round(strength));
        const image::Image patch = image::crop(target, r.x0, r.y0, w, h);
        const image::Image done =
            image::resize_nearest(image::resize_triangle(patch, (w + n - 1) / n, (h + n - 1) / n), w, h);
        for (std::uint32_t y = 0; y < h; ++y)
            std::memcpy(target.pixels.data() + image::offset(target, r.x0, r.y0 + y),
                        done.pixels.data() + image::offset(done, 0, y), std::size_t{w} * 4);
        return;
    }
    default:
        return;  // select, text, callout and crop are not shapes that draw
    }
}

// The bitmap stretched over the mark's box, nearest neighbour sampled at pixel centres, laid
// over the image.
void place_bitmap(image::Image& target, const Item& item, const image::Image* bitmap) {
    PixelRect r{};
    const Box box = bounds(item);
    if (!bitmap || bitmap->width == 0 || bitmap->height == 0 || !pixel_rect(box, target, r)) return;
    const double bw = std::max(static_cast<double>(box.max.x) - box.min.x, 1.0);
    const double bh = std::max(static_cast<double>(box.max.y) - box.min.y, 1.0);
    const auto sample = [](std::uint32_t at, float low, double extent, std::uint32_t size) {
        const double v = (at + 0.5 - low) / extent * size;
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, size - 1.0));
    };
    std::vector<std::uint32_t> columns(r.x1 - r.x0);
    for (std::uint32_t x = r.x0; x < r.x1; ++x) columns[x - r.x0] = sample(x, box.min.x, bw, bitmap->width);
    for (std::uint32_t y = r.y0; y < r.y1; ++y) {
        const std::uint32_t row = sample(y, box.min.y, bh, bitmap->height);
        std::uint8_t* out = target.pixels.data() + image::offset(target, r.x0, y);
        for (std::uint32_t i = 0; i < columns.size(); ++i)
            composite_over(out + 4 * i, bitmap->pixels.data() + image::offset(*bitmap, columns[i], row));
    }
}

// A callout's pointer from the tail to the nearest point of the label box, and its dot.
void draw_pointer(image::Image& target, const Item& item, Point tail) {
    path_raster::Path pointer;
    pointer.move_to(at(tail));
    pointer.line_to(at(nearest(bounds(item), tail)));
    draw_path(target, pointer, item.colour, item.width, false);
    path_raster::Path dot;
    dot.add_circle(at(tail), std::max(item.width * 1.2, 2.5));
    draw_path(target, dot, item.colour, 0.5f, true);
}

void draw_item(image::Image& target, const Item& item) {
    if (item.points.empty()) return;
    std::visit(
        [&](const auto& content) {
        using T = std::decay_t<decltype(content)>;
        if constexpr (std::is_same_v<T, Shape>) {
            draw_shape(target, item, content.kind);
        } else if constexpr (std::is_same_v<T, Text>) {
            if (content.tail) {
                // A callout with any non-finite coordinate draws nothing at all.
                const Point tail = *content.tail;
                if (!finite(bounds(item)) || !std::isfinite(tail.x) || !std::isfinite(tail.y)) return;
                draw_pointer(target, item, tail);
            }
            place_bitmap(target, item, content.bitmap.get());
        } else {
            place_bitmap(target, item, content.bitmap.get());
        }
        },
        item.content);
}

// A copy that leaves the image in the cache. Marks and blurs are drawn into it right after, but a
// library copy of a whole 4K image writes around the cache (non-temporal stores), and then every
// row a mark touched waited for memory. Copied a piece at a time, each piece small enough to be
// written through the cache, most of the image is still there when the marks are drawn; the
// render of a 4K document with 20 marks and 2 blurs took about 10 % less.
image::Image cached_copy(const image::Image& source) {
    constexpr std::size_t piece = 256 * 1024;
    image::Image copy{source.width, source.height, {}};
    copy.pixels.reserve(source.pixels.size());
    for (std::size_t at = 0; at < source.pixels.size(); at += piece) {
        const auto first = source.pixels.begin() + static_cast<std::ptrdiff_t>(at);
        copy.pixels.insert(copy.pixels.end(), first,
                           first + static_cast<std::ptrdiff_t>(std::min(piece, source.pixels.size() - at)));
    }
    return copy;
}

}  // namespace

image::Image Document::render() const {
    image::Image flat = cached_copy(*current.image);
    for (const Item& item : current.items) draw_item(flat, item);
    return flat;
}

}  // namespace document
