/*
 * Builds deterministic RGBA test pages and the screen views that scrolling over them yields, along
 * with the image a stitcher should recover from those views. All pseudo-randomness comes from one
 * stateless mixer, so a layout's seed fixes every pixel and a failing case can be replayed. A page
 * is made first as separate header, body and footer; single views and the expected result are then
 * cut from that same body and stacked, so they agree by construction. The remaining helpers damage
 * or compare such images. Whole-row copies rely on rows lying back to back, four bytes per pixel.
 */
#include "scroll_page.hpp"

#include "capture/rows.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace scroll_page {

namespace {

constexpr std::uint8_t paper[3] = {250, 248, 245};

void fill(std::uint8_t* pixel, std::uint32_t count, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (std::uint32_t i = 0; i < count; ++i, pixel += 4) {
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        pixel[3] = 255;
    }
}

// One row of "words": runs of ink and paper of random length, the ink of random dark shades.
void text_row(std::uint8_t* row, std::uint32_t width, std::uint64_t seed) {
    // The state never depends on the width, which only clips the last run, so a narrower row
    // equals the left part of a wider one with the same seed.
    std::uint64_t state = seed;
    std::uint32_t x = 0;
    while (x < width) {
        state = mix(state, x);
        const auto run = std::min<std::uint32_t>(width - x, 1 + static_cast<std::uint32_t>(state % 7));
        // Run length, the ink choice and the three shades come from different bit ranges of one
        // state. About 45 in 100 runs are ink, with channels from 10 to 129, well below the
        // paper's 245 to 250, so ink never blends into paper.
        if ((state >> 8) % 100 < 45) {
            fill(row + std::size_t{x} * 4, run, static_cast<std::uint8_t>(10 + (state >> 16) % 120),
                 static_cast<std::uint8_t>(10 + (state >> 24) % 120),
                 static_cast<std::uint8_t>(10 + (state >> 32) % 120));
        } else {
            fill(row + std::size_t{x} * 4, run, paper[0], paper[1], paper[2]);
        }
        x += run;
    }
}

}  // namespace

// For a fixed seed each step is reversible modulo 2^64, so different indexes always give different
// values. Adding 1 to the index keeps mix(0, 0) from being 0, which the later steps would leave at
// 0.
std::uint64_t mix(std::uint64_t seed, std::uint64_t index) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * (index + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

image::Image text(std::uint32_t width, std::uint32_t height, std::uint64_t seed) {
    image::Image result = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        text_row(result.pixels.data() + image::offset(result, 0, y), width, mix(seed, y));
    }
    return result;
}

image::Image plain(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    image::Image result = image::blank(width, height);
    fill(result.pixels.data(), width * height, r, g, b);
    return result;
}

Page make(const Layout& layout) {
    Page page;
    // Distinct seeds keep header, body and footer rows apart from each other.
    page.header = text(layout.width, layout.header, mix(layout.seed, 1));
    page.footer = text(layout.width, layout.footer, mix(layout.seed, 2));
    if (layout.period == 0) {
        page.body = text(layout.width, layout.body, mix(layout.seed, 3));
    } else {
        // Only one period of rows is generated and then copied down: with a period of 50, body row
        // 120 is a copy of cycle row 20.
        const image::Image cycle = text(layout.width, layout.period, mix(layout.seed, 3));
        page.body = image::blank(layout.width, layout.body);
        for (std::uint32_t y = 0; y < layout.body; ++y) {
            std::memcpy(page.body.pixels.data() + image::offset(page.body, 0, y),
                        cycle.pixels.data() + image::offset(cycle, 0, y % layout.period),
                        std::size_t{layout.width} * 4);
        }
    }
    // Blanks are painted last, so they also interrupt a periodic body. Their rows are all
    // identical, unlike text rows.
    for (const Blank& blank : layout.blanks) {
        assert(blank.first + blank.count <= layout.body);
        fill(page.body.pixels.data() + image::offset(page.body, 0, blank.first), blank.count * layout.width, paper[0],
             paper[1], paper[2]);
    }
    return page;
}

image::Image rows(const image::Image& source, std::uint32_t first, std::uint32_t count) {
    assert(first + count <= source.height);
    image::Image result{source.width, count, {}};
    const auto begin = source.pixels.begin() + static_cast<std::ptrdiff_t>(image::offset(source, 0, first));
    result.pixels.assign(begin, begin + static_cast<std::ptrdiff_t>(image::byte_size(source.width, count)));
    return result;
}

void paste(image::Image& target, const image::Image& part, std::uint32_t first) {
    assert(part.width == target.width && first + part.height <= target.height);
    std::copy(part.pixels.begin(), part.pixels.end(),
              target.pixels.begin() + static_cast<std::ptrdiff_t>(image::offset(target, 0, first)));
}

void disturb_odd_samples(image::Image& target) {
    for (std::uint32_t y = 0; y < target.height; ++y) {
        for (std::uint32_t k = 1; k < stitch::signature_samples; k += 2) {
            // The offset addresses the pixel's first byte, so only red changes, by exactly 64 up
            // or down. A second call restores the image.
            target.pixels[image::offset(target, stitch::sample_column(target.width, k), y)] ^= 0x40;
        }
    }
}

image::Image stack(const std::vector<image::Image>& parts) {
    // The first part sets the width; an empty list gives a 0 by 0 image.
    image::Image result{parts.empty() ? 0 : parts.front().width, 0, {}};
    for (const image::Image& part : parts) {
        assert(part.width == result.width);
        result.height += part.height;
        result.pixels.insert(result.pixels.end(), part.pixels.begin(), part.pixels.end());
    }
    return result;
}

image::Image frame(const Page& page, std::uint32_t height, std::uint32_t scroll) {
    // The strict comparison leaves at least one body row visible and keeps the unsigned
    // subtraction below from wrapping.
    assert(height > page.header.height + page.footer.height);
    const std::uint32_t visible = height - page.header.height - page.footer.height;
    return stack({page.header, rows(page.body, scroll, visible), page.footer});
}

image::Image stitched(const Page& page, std::uint32_t height, std::uint32_t last_scroll) {
    const std::uint32_t visible = height - page.header.height - page.footer.height;
    // The result is last_scroll + height rows tall: with height 100, header 10, footer 20 and
    // last_scroll 300, 70 rows are visible and body rows 0 to 369 are kept.
    return stack({page.header, rows(page.body, 0, last_scroll + visible), page.footer});
}

std::string difference(const image::Image& a, const image::Image& b) {
    if (a.width != b.width || a.height != b.height) {
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " + std::to_string(b.width) +
               "x" + std::to_string(b.height);
    }
    // The three-iterator mismatch below reads as many bytes from b as a holds, so the lengths must
    // match first.
    if (a.pixels.size() != b.pixels.size()) return "pixel buffers of different length";
    const auto at = std::mismatch(a.pixels.begin(), a.pixels.end(), b.pixels.begin()).first;
    if (at == a.pixels.end()) return {};
    // Byte index to pixel index: at width 240, byte 1930 is in pixel 482, reported as column 2,
    // row 2.
    const auto index = static_cast<std::size_t>(at - a.pixels.begin()) / 4;
    return "pixel (" + std::to_string(index % a.width) + ", " + std::to_string(index / a.width) + ")";
}

void add_noise(image::Image& target, int amplitude, std::uint64_t seed) {
    for (std::size_t i = 0; i < target.pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        // The remainder spans 2 * amplitude + 1 values, so amplitude 3 maps 0..6 to -3..3. Hashing
        // the byte index gives each channel its own shift.
        const int delta = static_cast<int>(mix(seed, i) % static_cast<std::uint64_t>(2 * amplitude + 1)) - amplitude;
        target.pixels[i] = static_cast<std::uint8_t>(std::clamp(target.pixels[i] + delta, 0, 255));
    }
}

}  // namespace scroll_page
