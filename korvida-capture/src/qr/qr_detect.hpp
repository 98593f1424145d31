#pragma once
// From finder patterns to decoded symbols: grouping finders into plausible symbols, estimating
// the version, locating the alignment pattern and sampling the grid until a reading decodes.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "qr/qr_binarize.hpp"
#include "qr/qr_finder.hpp"

namespace qr {

// Three finders taking the roles of a symbol's corners, oriented so that top-left -> top-right
// -> bottom-left turns clockwise on screen whatever the symbol's rotation.
struct Candidate {
    Finder top_left;
    Finder top_right;
    Finder bottom_left;
    Point centre;
};

// Every plausible triple of finders (sides within 1.5 x of each other, within about 33 degrees
// of a right angle, module sizes within 2.6 x as perspective makes them), at most `limit` of the
// most regular ones, ordered top to bottom, then left to right.
std::vector<Candidate> group_finders(const std::vector<Finder>& finders, std::size_t limit);

// Symbols completed from two finders whose third is hidden (blurred, covered, cut by a mark):
// for each pair of well-confirmed finders of one size, the places the third would take if the
// pair were a side or the diagonal. At most `limit` pairs, strongest first, ordered as above.
std::vector<Candidate> complete_pairs(const std::vector<Finder>& finders, std::size_t limit);

struct Symbol {
    std::vector<std::uint8_t> bytes;
    std::array<Point, 4> corners;  // the symbol's outline in the image
};

// What one image may spend on second looks at candidates whose first map read nothing: fourth
// corners traced from the finders' edges, and grids sampled through the maps they give. False
// candidates would otherwise take a second look on every image that holds no code; camera-like
// images read as many codes with this budget as with twice it.
struct SecondLooks {
    int corners = 6;
    int grids = 3;
};

// The data bytes of the symbol a candidate outlines. Empty when no reading of it decodes.
std::optional<Symbol> decode_candidate(const Binary& image, const Candidate& candidate, SecondLooks& budget);

}  // namespace qr
