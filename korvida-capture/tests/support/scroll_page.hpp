#pragma once
// Synthetic scrolling pages for the stitcher: text-like rows that all differ from each other,
// optional fixed header and footer, blank stretches, and the frames a user's scroll produces.

#include "image/image.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace scroll_page {

struct Blank {
    std::uint32_t first = 0;  // first body row of the stretch
    std::uint32_t count = 0;
};

struct Layout {
    std::uint32_t width = 240;
    std::uint32_t body = 1200;       // rows that scroll
    std::uint32_t header = 0;        // rows fixed at the top of every frame
    std::uint32_t footer = 0;        // rows fixed at the bottom of every frame
    std::vector<Blank> blanks = {};  // body rows of plain background colour
    std::uint32_t period = 0;        // when > 0, body row y repeats body row y % period
    std::uint64_t seed = 1;
};

struct Page {
    image::Image header;
    image::Image body;
    image::Image footer;
};

Page make(const Layout& layout);

// The view of a rectangle `height` rows tall (at least header + footer + 1) with the body scrolled
// down by `scroll` rows (scroll + visible body rows <= body rows).
image::Image frame(const Page& page, std::uint32_t height, std::uint32_t scroll);

// What stitching views from scroll 0 down to `last_scroll` should give: the header once, the body
// down to the bottom of the last view, the footer once.
image::Image stitched(const Page& page, std::uint32_t height, std::uint32_t last_scroll);

// Rows first .. first + count - 1 of an image.
image::Image rows(const image::Image& source, std::uint32_t first, std::uint32_t count);

// Overwrites rows first .. first + part.height - 1 of target with part (of the same width).
void paste(image::Image& target, const image::Image& part, std::uint32_t first);

// The images one below the other; all have the same width.
image::Image stack(const std::vector<image::Image>& parts);

// Every colour channel moved by a pseudo-random amount in [-amplitude, amplitude], clamped; alpha
// kept. The same seed gives the same noise.
void add_noise(image::Image& target, int amplitude, std::uint64_t seed);

// Flips a bit of the pixels under the odd row samples of the stitcher (1, 3, ..., 21): every row
// hash changes, the tolerant alignment error does not.
void disturb_odd_samples(image::Image& target);

// Text-like rows: mostly paper-coloured, with ink runs of varying shade; every row differs.
image::Image text(std::uint32_t width, std::uint32_t height, std::uint64_t seed);

// Every pixel of one opaque colour.
image::Image plain(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Empty when a and b are equal, otherwise where they first differ (size, or row and column).
std::string difference(const image::Image& a, const image::Image& b);

// A pseudo-random 64-bit value for (seed, index), the mixer of splitmix64.
std::uint64_t mix(std::uint64_t seed, std::uint64_t index);

}  // namespace scroll_page
