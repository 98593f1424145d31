// What the triangle resize holds while it works: a shrink by thousands along one side must hold a
// few rows of the result at a time, not every source row one target row reaches. The test binary
// counts every byte obtained through operator new, so the peak shows what the resize kept at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "image/image_ops.hpp"

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front, kept at the alignment operator new promises.
constexpr std::size_t header = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = live += size;
    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {}
    return block + header;
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - header;
    live -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

struct Case {
    const char* name;
    std::uint32_t width, height, new_width, new_height;
};

// Beyond the result itself, at most this many bytes: a handful of rows of floats, and the taps.
TEST(ImageResizeTriangleMemory, HoldsAFewRowsHoweverFarItShrinks) {
    const Case cases[] = {
        {"10 x 8,000 to 2,000 x 1", 10, 8000, 2000, 1},
        {"8,000 x 10 to 1 x 2,000", 8000, 10, 1, 2000},
        {"1,200 x 1,200 to 7 x 5", 1200, 1200, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image::Image source = image::blank(c.width, c.height);
        std::fill(source.pixels.begin(), source.pixels.end(), std::uint8_t{200});
        const std::size_t result = std::size_t{c.new_width} * c.new_height * 4;
        const std::size_t rows = std::size_t{std::max(c.new_width, c.width)} * 4 * sizeof(float);
        const std::size_t before = live;
        peak = before;
        const image::Image out = image::resize_triangle(source, c.new_width, c.new_height);
        EXPECT_LT(peak - before, result + 8 * rows + (std::size_t{c.width} + c.height) * 64);
        ASSERT_EQ(out.pixels.size(), result);
        EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(), [](std::uint8_t v) { return v == 200; }));
    }
}

}  // namespace
