#include "qr/qr_regions.hpp"

#include <algorithm>
#include <vector>

#include "qr/qr_geometry.hpp"
#include "qr/qr_version.hpp"

namespace qr {
namespace {

// The image places of the alignment pattern centres of a version, row by row, `centres` being
// their module rows and columns. The three places beside the finders hold no pattern and keep
// the map's. Each other pattern is looked for at the map's place moved as its neighbours above
// and to the left were found moved, which follows paper that bends away from the map, and one
// not found is taken to be there.
std::vector<Point> locate_patterns(const Binary& image, const Transform& map, const std::vector<int>& centres) {
    const std::size_t k = centres.size();
    std::vector<Point> at(k * k);
    auto slot = [&](std::size_t i, std::size_t j) -> Point& { return at[j * k + i]; };
    auto mapped_at = [&](std::size_t i, std::size_t j) { return map.map(centres[i] + 0.5, centres[j] + 0.5); };
    for (std::size_t j = 0; j < k; ++j) {
        for (std::size_t i = 0; i < k; ++i) {
            const Point mapped = mapped_at(i, j);
            const bool beside_finder = (i == 0 && j == 0) || (i == k - 1 && j == 0) || (i == 0 && j == k - 1);
            if (beside_finder) {
                slot(i, j) = mapped;
                continue;
            }
            const double module = length(map.map(centres[i] + 1.5, centres[j] + 0.5) - mapped);
            Point drift{};
            if (i > 0) drift = drift + (slot(i - 1, j) - mapped_at(i - 1, j)) * (j > 0 ? 0.5 : 1.0);
            if (j > 0) drift = drift + (slot(i, j - 1) - mapped_at(i, j - 1)) * (i > 0 ? 0.5 : 1.0);
            slot(i, j) = find_alignment(image, mapped + drift, module, 2 * module + 2).value_or(mapped + drift);
        }
    }
    return at;
}

}  // namespace

Point RegionMap::map(double x, double y) const {
    auto region = [&](double along) {
        const auto after = std::upper_bound(centres.begin() + 1, centres.end() - 1, along - 0.5);
        return static_cast<std::size_t>(after - centres.begin() - 1);
    };
    return maps[region(y) * (centres.size() - 1) + region(x)].map(x, y);
}

std::optional<RegionMap> region_map(const Binary& image, const Transform& module_to_pixel, int version) {
    RegionMap regions{alignment_centres(version), {}};
    const std::vector<int>& centres = regions.centres;
    if (centres.size() < 2) return std::nullopt;
    const std::vector<Point> at = locate_patterns(image, module_to_pixel, centres);
    const std::size_t k = centres.size();
    for (std::size_t j = 0; j + 1 < k; ++j) {
        for (std::size_t i = 0; i + 1 < k; ++i) {
            const double x0 = centres[i] + 0.5;
            const double x1 = centres[i + 1] + 0.5;
            const double y0 = centres[j] + 0.5;
            const double y1 = centres[j + 1] + 0.5;
            const auto map =
                quad_to_quad({Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}},
                             {at[j * k + i], at[j * k + i + 1], at[(j + 1) * k + i + 1], at[(j + 1) * k + i]});
            if (!map) return std::nullopt;
            regions.maps.push_back(*map);
        }
    }
    return regions;
}

}  // namespace qr
