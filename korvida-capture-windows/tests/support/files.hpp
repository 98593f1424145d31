#pragma once
// Real files for storage and codec tests: a scratch folder removed with everything in it, whole-file
// reads and writes, folder listings and sample images.

#include "image/image.hpp"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A new empty folder (under the system's temporary folder unless a parent is given), deleted with
// its contents when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view parent = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    // path joined with name.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

// Removes path: a file, or a folder with everything in it. Missing is fine.
void remove_all(const std::string& path);

std::vector<std::uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool exists(const std::string& path);
// Names of the entries in folder (not "." and ".."), sorted.
std::vector<std::string> names_in(const std::string& folder);

// A deterministic image in which every channel varies, alpha included: neighbouring pixels
// differ, so a swapped channel, a flipped row or a lost alpha shows.
image::Image pattern(std::uint32_t width, std::uint32_t height, bool opaque);

// Smooth colour gradients, the kind of content JPEG is made for; unless opaque, the right half is
// fully transparent.
image::Image smooth(std::uint32_t width, std::uint32_t height, bool opaque);

// Blocks in a given number of distinct opaque colours, like flat screen content.
image::Image flat_colours(std::uint32_t width, std::uint32_t height, int colours);

// An 8-bit RGBA PNG of that size whose image data stops after its first byte: enough for a reader
// to learn the size, not to decode a pixel.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height);

// Counts pixel positions where any channel differs by more than tolerance.
std::size_t differing_pixels(const image::Image& a, const image::Image& b, int tolerance = 0);

// Mean absolute difference over the red, green and blue channels.
double mean_rgb_error(const image::Image& a, const image::Image& b);

}  // namespace test_support
