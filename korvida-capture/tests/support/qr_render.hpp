#pragma once
// Draws QR module matrices into greyscale test images the way screens show them: any scale,
// rotation, anti-aliased or nearest-neighbour edges, blur, noise and busy backgrounds.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace qr_fixture {

struct Matrix {
    int size = 0;
    std::vector<std::uint8_t> dark;  // row by row, 1 for a dark module

    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < size && y < size && dark[static_cast<std::size_t>(y * size + x)] != 0;
    }
};

struct Grey {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

Grey canvas(std::uint32_t width, std::uint32_t height, std::uint8_t fill);

// Every pixel uniformly random.
Grey random_grey(std::mt19937& random, std::uint32_t width, std::uint32_t height);

// White with `count` squares nested like finder patterns (dark 7, light 5, dark 3 modules of 1 to
// `largest_module` pixels) at random places, cut off at the border: many false finder triples.
Grey decoys(std::mt19937& random, std::uint32_t width, std::uint32_t height, int count, int largest_module);

struct Placement {
    double centre_x = 0;  // where the symbol's centre lands, in pixels
    double centre_y = 0;
    double module = 4;   // pixels per module
    double degrees = 0;  // clockwise rotation on screen
    int quiet = 4;       // light modules around the symbol
    bool smooth = true;  // area-averaged edges; false gives nearest-neighbour pixels
    std::uint8_t dark = 0;
    std::uint8_t light = 255;
};

// The grey level at `ratio`:1 contrast below `light`: relative luminance of sRGB greys with the
// customary 0.05 added to both sides, as contrast checkers measure screen text.
std::uint8_t darker(std::uint8_t light, double ratio);

// Maps black to `ink` and white to `paper` in proportion, as a washed-out page shows them.
void fade(Grey& image, std::uint8_t ink, std::uint8_t paper);

// Draws the symbol with its quiet zone over the canvas.
void draw(Grey& image, const Matrix& symbol, const Placement& where);

// The same image scaled by a factor, as image viewers and browsers do, with a box filter over
// each target pixel's footprint (bilinear for enlargements).
Grey resample(const Grey& image, double factor);

// A camera looking at the symbol printed on flat white paper: the paper tilted away by `tilt`
// degrees about its horizontal axis, then turned by `turn` degrees about the vertical, seen
// through a pinhole `distance` symbol widths away, with radial lens distortion `barrel` (the
// symbol's corners move outwards by that fraction of their distance from the centre).
struct Camera {
    double module = 4;  // pixels per module at the symbol's centre
    double tilt = 0;
    double turn = 0;
    double distance = 2;
    double barrel = 0;
};

class Photo {
public:
    Photo(const Matrix& symbol, const Camera& camera);

    // The pixel where module point (u, v) of the symbol lands (0 to size across the symbol).
    std::array<double, 2> pixel(double u, double v) const;

    const Grey& image() const { return image_; }

private:
    // The module point seen at a pixel, when the ray there meets the paper in front of the lens.
    std::optional<std::array<double, 2>> module_at(double x, double y) const;
    std::array<double, 3> axis(int i) const;  // the paper's across, down and normal in space

    Camera camera_;
    double half_ = 0;   // half the symbol's side, in modules
    double focal_ = 0;  // in pixels
    double centre_x_ = 0;
    double centre_y_ = 0;
    Grey image_;
};

// Gaussian blur with the given standard deviation in pixels.
void blur(Grey& image, double sigma);

// Adds uniform noise of +-amplitude to every pixel.
void noise(Grey& image, int amplitude, std::mt19937& random);

// Fills a rectangle with a busy pattern of text-like strokes and gradients.
void clutter(Grey& image, std::mt19937& random);

}  // namespace qr_fixture
