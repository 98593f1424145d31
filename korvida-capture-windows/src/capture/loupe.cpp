/*
 * Chooses where a magnifier beside the pointer goes, builds its enlarged pixels and formats its
 * two lines of text. Both place and the overlay's paint take their sizes from metrics, so the
 * rectangle and what is drawn in it agree only for the same dpi. enlargement and colour_at test
 * the surface with whole and on before calling pixel, which checks nothing itself. No state is
 * kept between calls.
 */
#include "capture/loupe.hpp"

#include "native/dpi.hpp"

#include "image/image.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace capture::loupe {

namespace {

// Fixed pixels at every DPI, as the label's offsets are: from the pointer across and down, and
// from the label box.
constexpr LONG pointer_gap_x = 18;
constexpr LONG pointer_gap_y = 24;
constexpr LONG label_gap = 6;

// A COLORREF has red in its low byte and the surface has blue there, so the two ends swap: RGB(0,
// 105, 112) becomes 0x006970.
constexpr std::uint32_t gdi_order(COLORREF colour) {
    return static_cast<std::uint32_t>(GetBValue(colour)) | static_cast<std::uint32_t>(GetGValue(colour)) << 8 |
           static_cast<std::uint32_t>(GetRValue(colour)) << 16;
}

// A buffer that does not match its stated size is never indexed: enlargement then paints only
// outside_colour cells and colour_at returns nothing.
bool whole(const native::Surface& screen) {
    return screen.pixels.size() == image::byte_size(screen.width, screen.height);
}

bool on(const native::Surface& screen, LONG x, LONG y) {
    return x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < screen.width &&
           static_cast<std::uint32_t>(y) < screen.height;
}

// Requires whole(screen) and on(screen, x, y). The unused fourth byte is masked off, so callers
// get only the three colour bytes.
std::uint32_t pixel(const native::Surface& screen, LONG x, LONG y) {
    std::uint32_t value = 0;
    const std::size_t at = (static_cast<std::size_t>(y) * screen.width + static_cast<std::size_t>(x)) * 4;
    std::memcpy(&value, screen.pixels.data() + at, 4);
    return value & 0xFFFFFFu;
}

// The outline must show on the pixel it surrounds: black on light colours, white on dark ones.
std::uint32_t outline_for(std::uint32_t bgr) {
    const unsigned blue = bgr & 0xFF, green = (bgr >> 8) & 0xFF, red = (bgr >> 16) & 0xFF;
    // The weights add up to 1000, hence the scaled threshold: pure green gives 149685 and a black
    // outline, pure red 76245 and a white one.
    return 299 * red + 587 * green + 114 * blue >= 128 * 1000 ? 0x000000u : 0xFFFFFFu;
}

bool fits(const RECT& r, SIZE overlay) {
    return r.left >= 0 && r.top >= 0 && r.right <= overlay.cx && r.bottom <= overlay.cy;
}

bool meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool holds(const RECT& r, POINT p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

}  // namespace

Metrics metrics(UINT dpi) {
    Metrics m;
    m.cell = native::scale_at(8, dpi);
    // Multiplied from the scaled cell, not scaled itself, so the grid is a whole number of cells.
    // A cell of 8 and a line of 20 give a grid of 120, width 122 and height 162.
    m.grid = m.cell * span;
    m.line = native::scale_at(20, dpi);
    m.width = m.grid + 2;
    m.height = m.grid + 2 * m.line + 2;
    return m;
}

std::optional<RECT> place(POINT cursor, SIZE overlay, const RECT& label, UINT dpi) {
    const Metrics m = metrics(dpi);
    // Also keeps the upper bound of the clamp for level from falling below 0, which std::clamp
    // requires.
    if (m.width > overlay.cx || m.height > overlay.cy) return std::nullopt;
    const LONG left = cursor.x - pointer_gap_x - m.width;
    const LONG right = cursor.x + pointer_gap_x;
    const LONG below = cursor.y + pointer_gap_y;
    const LONG above = cursor.y - pointer_gap_y - m.height;
    const LONG under_label = label.bottom + label_gap;
    const LONG over_label = label.top - label_gap - m.height;
    const LONG level = std::clamp<LONG>(cursor.y - m.height / 2, 0, overlay.cy - m.height);
    const POINT corners[] = {
        {left, below},      {left, above},        {right, above},      {right, below}, {left, under_label},
        {left, over_label}, {right, under_label}, {right, over_label}, {left, level},  {right, level},
    };
    // The order of corners is the order of preference: the first candidate that passes all three
    // tests wins.
    for (const POINT& corner : corners) {
        const RECT r{corner.x, corner.y, corner.x + m.width, corner.y + m.height};
        if (fits(r, overlay) && !meets(r, label) && !holds(r, cursor)) return r;
    }
    return std::nullopt;
}

std::vector<std::uint32_t> enlargement(const native::Surface& screen, POINT cursor, LONG cell) {
    const LONG grid = cell * span;
    const LONG half = span / 2;
    const bool readable = whole(screen);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(grid) * static_cast<std::size_t>(grid));
    const auto at = [&](LONG x, LONG y) { return out.begin() + y * grid + x; };
    for (LONG row = 0; row < span; ++row) {
        for (LONG column = 0; column < span; ++column) {
            const LONG x = cursor.x - half + column;
            const LONG y = cursor.y - half + row;
            // With the pointer at (0, 0), rows and columns 0 to 6 fall off the screen and take
            // outside_colour.
            const std::uint32_t value = readable && on(screen, x, y) ? pixel(screen, x, y) : gdi_order(outside_colour);
            for (LONG dy = 0; dy < cell; ++dy) std::fill_n(at(column * cell, row * cell + dy), cell, value);
        }
    }
    const LONG first = half * cell;
    const LONG last = first + cell - 1;
    const LONG middle = first + cell / 2;
    for (LONG i = 0; i < grid; ++i) {
        // Skipping the middle cell keeps the pointer pixel's own colour at its centre, where
        // outline_for reads it next. For a cell of 8 the gap runs from 56 to 63 and the cross lies
        // at 60.
        if (i >= first && i <= last) continue;
        *at(i, middle) = gdi_order(cross_colour);
        *at(middle, i) = gdi_order(cross_colour);
    }
    const std::uint32_t outline = outline_for(*at(middle, middle));
    for (LONG i = first; i <= last; ++i) {
        *at(i, first) = *at(i, last) = outline;
        *at(first, i) = *at(last, i) = outline;
    }
    return out;
}

std::optional<COLORREF> colour_at(const native::Surface& screen, POINT cursor) {
    if (!whole(screen) || !on(screen, cursor.x, cursor.y)) return std::nullopt;
    const std::uint32_t bgr = pixel(screen, cursor.x, cursor.y);
    return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

std::string position_text(POINT screen) { return std::to_string(screen.x) + ", " + std::to_string(screen.y); }

std::string colour_text(COLORREF colour) {
    // Exactly "#", six digits and the terminator; each component is one byte, so it never needs
    // more than two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

}  // namespace capture::loupe
