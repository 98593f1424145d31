/*
 * Paints grey images with symbols, near-symbols or page clutter, and degrades them. The flat
 * drawing and the simulated photo both work backwards: each output pixel is sampled at one or more
 * points, every point is mapped into module coordinates, and the counts of light and dark hits are
 * blended into a tone. The flat version undoes a rotation, the photo a lens distortion and a
 * perspective view of tilted paper. Random content comes from the caller's generator, so results
 * depend on its state and on the order of calls.
 */
#include "qr_render.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qr_fixture {

Grey canvas(std::uint32_t width, std::uint32_t height, std::uint8_t fill) {
    return Grey{width, height, std::vector<std::uint8_t>(std::size_t{width} * height, fill)};
}

Grey random_grey(std::mt19937& random, std::uint32_t width, std::uint32_t height) {
    Grey image = canvas(width, height, 0);
    // The distribution runs over int because the standard does not define it for 8-bit types.
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& p : image.pixels) p = static_cast<std::uint8_t>(byte(random));
    return image;
}

Grey decoys(std::mt19937& random, std::uint32_t width, std::uint32_t height, int count, int largest_module) {
    Grey image = canvas(width, height, 255);
    std::uniform_int_distribution<int> module(1, largest_module);
    std::uniform_int_distribution<int> x(0, static_cast<int>(width) - 1);
    std::uniform_int_distribution<int> y(0, static_cast<int>(height) - 1);
    for (int i = 0; i < count; ++i) {
        const int m = module(random);
        const int x0 = x(random);
        const int y0 = y(random);
        for (int py = 0; py < 7 * m; ++py) {
            for (int px = 0; px < 7 * m; ++px) {
                const int u = px / m;
                const int v = py / m;
                // The min is the distance to the square's nearest edge: ring 0 is dark, ring 1
                // light, and rings 2 and 3 make the dark 3 by 3 core, which is the look of a QR
                // finder pattern.
                const bool dark = std::min({u, v, 6 - u, 6 - v}) != 1;
                const int ix = x0 + px;
                const int iy = y0 + py;
                // Origins fall anywhere on the canvas, so squares are cut off at the right and
                // bottom edges.
                if (ix < static_cast<int>(width) && iy < static_cast<int>(height))
                    image.pixels[static_cast<std::size_t>(iy) * width + static_cast<std::size_t>(ix)] = dark ? 0 : 255;
            }
        }
    }
    return image;
}

namespace {

// Relative luminance of an sRGB grey, from 0 for black to 1 for white.
double luminance(int grey) {
    const double c = grey / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

// Steps down from light until the WCAG contrast, (L1 + 0.05) / (L2 + 0.05), reaches ratio. For 255
// and 4.5 the target is 1.05 / 4.5 - 0.05 = 0.183, and the first level at or under it is 118. A
// ratio out of reach ends at 0.
std::uint8_t darker(std::uint8_t light, double ratio) {
    const double target = (luminance(light) + 0.05) / ratio - 0.05;
    int level = light;
    while (level > 0 && luminance(level) > target) --level;
    return static_cast<std::uint8_t>(level);
}

void fade(Grey& image, std::uint8_t ink, std::uint8_t paper) {
    // Linear from ink at 0 to paper at 255: with ink 100 and paper 200, a 51 becomes 120. The
    // arithmetic is signed, so ink may also be lighter than paper.
    for (std::uint8_t& p : image.pixels) p = static_cast<std::uint8_t>(ink + (paper - ink) * p / 255);
}

void draw(Grey& image, const Matrix& symbol, const Placement& where) {
    const double radians = where.degrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double half = (symbol.size / 2.0 + where.quiet) * where.module;
    // Half the side of the rotated square's bounding box: half itself at 0 degrees, about 1.41
    // times that at 45. The 2 extra pixels leave room for truncation.
    const double reach = half * (std::abs(c) + std::abs(s)) + 2;
    const int x0 = std::max(0, static_cast<int>(where.centre_x - reach));
    const int x1 = std::min(static_cast<int>(image.width), static_cast<int>(where.centre_x + reach) + 1);
    const int y0 = std::max(0, static_cast<int>(where.centre_y - reach));
    const int y1 = std::min(static_cast<int>(image.height), static_cast<int>(where.centre_y + reach) + 1);
    // With a grid of 1 the only sample is the pixel's centre, which gives hard edges.
    const int grid = where.smooth ? 4 : 1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int inside = 0;
            int darks = 0;
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    const double px = x + (sx + 0.5) / grid - where.centre_x;
                    const double py = y + (sy + 0.5) / grid - where.centre_y;
                    // Undo the clockwise rotation, then scale to modules from the symbol's corner.
                    const double u = (c * px + s * py) / where.module + symbol.size / 2.0;
                    const double v = (-s * px + c * py) / where.module + symbol.size / 2.0;
                    // Samples beyond the quiet zone are left out of both counts, so the old
                    // background shows through there.
                    if (u < -where.quiet || v < -where.quiet || u >= symbol.size + where.quiet ||
                        v >= symbol.size + where.quiet)
                        continue;
                    ++inside;
                    // In the quiet zone u and v can be negative; a bare cast would turn -0.5 into
                    // module 0, where floor gives -1.
                    if (symbol.at(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)))) ++darks;
                }
            }
            if (inside == 0) continue;
            const double covered = static_cast<double>(inside) / (grid * grid);
            // With dark 0, light 200, and 12 of 16 samples inside, 3 of them dark, tone is 150 and
            // covered 0.75; a background of 100 becomes 25 + 112.5 = 137.5, stored as 138.
            const double tone = (darks * where.dark + (inside - darks) * where.light) / static_cast<double>(inside);
            std::uint8_t& px = image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
            px = static_cast<std::uint8_t>(std::lround(px * (1 - covered) + tone * covered));
        }
    }
}

namespace {

// In modules; the constructor's framing and its sampling both rely on it.
constexpr int photo_quiet = 4;
constexpr double radians_per_degree = std::numbers::pi / 180;

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// Gives the paper's x, y or normal direction in camera space. The three are orthonormal, which
// lets module_at return to paper coordinates with plain dot products.
std::array<double, 3> Photo::axis(int i) const {
    const double t = camera_.tilt * radians_per_degree;
    const double b = camera_.turn * radians_per_degree;
    // Tilting about x, then turning about y, of the unit vectors along x, y and z.
    if (i == 0) return {std::cos(b), 0, -std::sin(b)};
    if (i == 1) return {std::sin(t) * std::sin(b), std::cos(t), std::sin(t) * std::cos(b)};
    return {std::cos(t) * std::sin(b), -std::sin(t), std::cos(t) * std::cos(b)};
}

// Frames the projected paper, then samples it. The focal length divided by the depth, distance *
// size, is camera.module, so a module at the symbol's centre seen head on is that many pixels
// wide.
Photo::Photo(const Matrix& symbol, const Camera& camera)
    : camera_(camera), half_(symbol.size / 2.0), focal_(camera.module * camera.distance * symbol.size) {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    // The corners are projected before the centre is chosen, so the bounds are offsets from the
    // optical axis only while centre_x_ and centre_y_ still hold 0.
    for (double u : {-photo_quiet * 1.0, symbol.size + photo_quiet * 1.0}) {
        for (double v : {-photo_quiet * 1.0, symbol.size + photo_quiet * 1.0}) {
            const auto p = pixel(u, v);
            x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
            y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
        }
    }
    // The leftmost corner lands at x = 24.3 and the topmost at y = 23.8; the 48 added to the size
    // leaves a similar margin on the far sides.
    centre_x_ = 24 - x0 + 0.3;
    centre_y_ = 24 - y0 - 0.2;
    image_ = canvas(static_cast<std::uint32_t>(x1 - x0 + 48), static_cast<std::uint32_t>(y1 - y0 + 48), 200);
    for (std::uint32_t y = 0; y < image_.height; ++y) {
        for (std::uint32_t x = 0; x < image_.width; ++x) {
            int inside = 0;
            int darks = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const auto m = module_at(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                    if (!m || (*m)[0] < -photo_quiet || (*m)[1] < -photo_quiet ||
                        (*m)[0] >= symbol.size + photo_quiet || (*m)[1] >= symbol.size + photo_quiet)
                        continue;
                    ++inside;
                    if (symbol.at(static_cast<int>(std::floor((*m)[0])), static_cast<int>(std::floor((*m)[1]))))
                        ++darks;
                }
            }
            std::uint8_t& px = image_.pixels[std::size_t{y} * image_.width + x];
            // Dark samples add 0, light ones 255, and those off the paper keep the canvas's 200:
            // with 8 inside, 4 of them dark, (1600 + 1020) / 16 = 163.75 is stored as 164.
            px = static_cast<std::uint8_t>(std::lround((px * (16 - inside) + 255 * (inside - darks)) / 16.0));
        }
    }
}

// Projects module coordinates to image pixels: centre them, turn them by the paper's axes, move
// them depth away and divide by z. Lengths are in modules until focal_ makes them pixels. z must
// stay positive, so the distance has to suit the tilt and turn.
std::array<double, 2> Photo::pixel(double u, double v) const {
    const auto across = axis(0);
    const auto down = axis(1);
    const double pu = u - half_;
    const double pv = v - half_;
    const double depth = camera_.distance * 2 * half_;
    const double x = pu * across[0] + pv * down[0];
    const double y = pu * across[1] + pv * down[1];
    const double z = pu * across[2] + pv * down[2] + depth;
    const double px = focal_ * x / z;
    const double py = focal_ * y / z;
    const double corner = camera_.module * half_;
    // Equals 1 at the centre and 1 + barrel at the place where the symbol's corner would appear
    // head on.
    const double grow = 1 + camera_.barrel * (px * px + py * py) / (2 * corner * corner);
    return {centre_x_ + px * grow, centre_y_ + py * grow};
}

// The inverse of pixel: undo the lens, then intersect the viewing ray with the paper's plane.
std::optional<std::array<double, 2>> Photo::module_at(double x, double y) const {
    const double dx = x - centre_x_;
    const double dy = y - centre_y_;
    const double corner = camera_.module * half_;
    // The lens's distortion undone by fixed-point steps, which converge for any mild barrel.
    double px = dx;
    double py = dy;
    for (int i = 0; i < 12; ++i) {
        // Must stay the same formula as in pixel, evaluated at the current estimate of the
        // undistorted point.
        const double grow = 1 + camera_.barrel * (px * px + py * py) / (2 * corner * corner);
        px = dx / grow;
        py = dy / grow;
    }
    const std::array<double, 3> ray{px / focal_, py / focal_, 1};
    const auto normal = axis(2);
    const double depth = camera_.distance * 2 * half_;
    const double facing = dot(normal, ray);
    // With tilt and turn under 90 degrees normal[2] is positive, so a ray with facing at or below
    // 0 does not meet the paper in front of the camera.
    if (facing <= 1e-9) return std::nullopt;
    // The plane passes through (0, 0, depth), so t solves normal · (t * ray) = normal[2] * depth;
    // for paper seen head on, t is depth.
    const double t = normal[2] * depth / facing;
    const std::array<double, 3> on_paper{t * ray[0], t * ray[1], t * ray[2] - depth};
    return std::array<double, 2>{dot(on_paper, axis(0)) + half_, dot(on_paper, axis(1)) + half_};
}

Grey resample(const Grey& image, double factor) {
    Grey out;
    // Sizes round down but not below 1: 5 pixels at factor 0.5 give 2.
    out.width = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(image.width * factor));
    out.height = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(image.height * factor));
    out.pixels.resize(std::size_t{out.width} * out.height);
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, static_cast<int>(image.width) - 1);
        y = std::clamp(y, 0, static_cast<int>(image.height) - 1);
        return static_cast<double>(
            image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)]);
    };
    for (std::uint32_t y = 0; y < out.height; ++y) {
        for (std::uint32_t x = 0; x < out.width; ++x) {
            double value = 0;
            if (factor >= 1) {
                // Pixel centres lie at half coordinates, hence the shifts: at factor 2, target 0
                // maps to source -0.25, and at() clamps its left neighbour -1 to 0.
                const double sx = (x + 0.5) / factor - 0.5;
                const double sy = (y + 0.5) / factor - 0.5;
                const int ix = static_cast<int>(std::floor(sx));
                const int iy = static_cast<int>(std::floor(sy));
                const double ax = sx - ix;
                const double ay = sy - iy;
                value = (at(ix, iy) * (1 - ax) + at(ix + 1, iy) * ax) * (1 - ay) +
                        (at(ix, iy + 1) * (1 - ax) + at(ix + 1, iy + 1) * ax) * ay;
            } else {
                // Average the source area the target pixel covers, weighting partial pixels.
                const double left = x / factor, right = (x + 1) / factor;
                const double top = y / factor, bottom = (y + 1) / factor;
                double sum = 0, weight = 0;
                for (int sy = static_cast<int>(top); sy < static_cast<int>(std::ceil(bottom)); ++sy) {
                    // The overlap of source row sy with the target's span. At factor 0.4 target 0
                    // spans 0 to 2.5, so rows 0, 1 and 2 weigh 1, 1 and 0.5; columns work alike.
                    const double wy = std::min<double>(sy + 1, bottom) - std::max<double>(sy, top);
                    for (int sx = static_cast<int>(left); sx < static_cast<int>(std::ceil(right)); ++sx) {
                        const double wx = std::min<double>(sx + 1, right) - std::max<double>(sx, left);
                        sum += at(sx, sy) * wx * wy;
                        weight += wx * wy;
                    }
                }
                value = sum / weight;
            }
            out.pixels[std::size_t{y} * out.width + x] =
                static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return out;
}

void blur(Grey& image, double sigma) {
    // Three sigmas hold nearly all of a Gaussian's weight. sigma must be above 0, because the
    // kernel divides by its square.
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[static_cast<std::size_t>(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
    // Weights that sum to 1 keep flat areas at their brightness.
    for (double& k : kernel) k /= total;
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    // The horizontal pass is kept in doubles, so rounding happens once, at the end. The vertical
    // pass reads only this buffer and can therefore write into the image as it goes. Both repeat
    // the edge pixels by clamping.
    std::vector<double> pass(image.pixels.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[static_cast<std::size_t>(i + radius)] *
                     image.pixels[static_cast<std::size_t>(y * w + std::clamp(x + i, 0, w - 1))];
            pass[static_cast<std::size_t>(y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[static_cast<std::size_t>(i + radius)] *
                     pass[static_cast<std::size_t>(std::clamp(y + i, 0, h - 1) * w + x)];
            image.pixels[static_cast<std::size_t>(y * w + x)] =
                static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
}

void noise(Grey& image, int amplitude, std::mt19937& random) {
    // amplitude must not be negative, as the distribution needs its lower bound at or below the
    // upper.
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    // Without the clamp, 250 + 10 would wrap round to 4.
    for (std::uint8_t& p : image.pixels) p = static_cast<std::uint8_t>(std::clamp(p + d(random), 0, 255));
}

// Overwrites every pixel, so it has to run before a symbol is drawn on the image.
void clutter(Grey& image, std::mt19937& random) {
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    // A diagonal gradient from 150 at the top left to at most 229 at the bottom right.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels[static_cast<std::size_t>(y * w + x)] =
                static_cast<std::uint8_t>(150 + 80 * (x + 2 * y) / (w + 2 * h));
    // Lines of "glyphs": short dark strokes of text height with letter and word gaps.
    std::uniform_int_distribution<int> glyph(0, 7);
    // Rows are 12 tall and start 18 apart. This bound and x + 8 < w keep the strokes, at most 4
    // wide, inside the image.
    for (int line = 6; line + 12 < h; line += 18) {
        for (int x = 4; x + 8 < w;) {
            // One draw in eight leaves a word gap of 9 pixels.
            if (glyph(random) == 0) {
                x += 9;
                continue;
            }
            const int width = 2 + glyph(random) % 3;
            // Three of the eight values give a full 12-pixel stroke, the others one of 8.
            const int top = line + (glyph(random) % 3 == 0 ? 0 : 4);
            // The first column is solid, while the others lose about one pixel in eight. The
            // generator is called before dx is tested, so swapping the two conditions would change
            // all later random content.
            for (int y = top; y < line + 12; ++y)
                for (int dx = 0; dx < width; ++dx)
                    if (glyph(random) != 0 || dx == 0) image.pixels[static_cast<std::size_t>(y * w + x + dx)] = 30;
            x += width + 2;
        }
    }
}

}  // namespace qr_fixture
