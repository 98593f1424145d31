// What a scrolling capture costs beyond the stitching: settling (the second grab of every sample
// and the comparison of the two) at the screen's size, and the way from Ctrl+Alt+Enter to the PNG
// on disk for a capture of 10,000 rows (stacking the pieces, encoding and writing the file, then
// the clipboard copy that follows it). Medians of several runs. Run under Wine by
// scroll_bench.sh, once per screen size; the 10,000-row figures come with the first.

#include "desktop/geometry.hpp"
#include "desktop/pixels.hpp"
#include "native/handles.hpp"
#include "storage/clipboard.hpp"
#include "storage/save.hpp"
#include "timing.hpp"

#include "capture/stitch.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::Timing;
using bench::measure;

void report(const char* what, int width, int height, Timing timing) {
    std::printf("%-52s %5d x %-6d  median %8.2f ms   min %8.2f ms\n", what, width, height, timing.median_ms,
                timing.min_ms);
}

// Rows of text-like pixels: paper with runs of ink whose places change from row to row, every row
// different, as a scrolled document gives (a plain image would flatter the encoder).
image::Image document(std::uint32_t width, std::uint32_t height, std::uint32_t first_row) {
    image::Image img{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 250)};
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t row = first_row + y;
        std::uint32_t seed = row * 2654435761u + 12345u;
        for (std::uint32_t x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            if ((row % 18) < 12 && ((seed >> 16) & 7) == 0) {
                std::uint8_t* p = img.pixels.data() + (std::size_t(y) * width + x) * 4;
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(30 + (seed >> 24) % 60);
            }
            img.pixels[(std::size_t(y) * width + x) * 4 + 3] = 255;
        }
    }
    return img;
}

void settling(const RECT& screen) {
    const int width = screen.right - screen.left, height = screen.bottom - screen.top;
    const int runs = width * height > 4'000'000 ? 9 : 15;
    report("one grab of the area (desktop::frame)", width, height,
           measure(runs, [&] { (void)desktop::frame(screen); }));
    report("a settled sample: two grabs and the comparison", width, height, measure(runs, [&] {
               auto first = desktop::frame(screen);
               auto second = desktop::frame(screen);
               if (!first || !second || first->pixels != second->pixels) std::printf("(moved)\n");
           }));
    auto a = desktop::frame(screen), b = desktop::frame(screen);
    if (a && b) {
        report("  the comparison alone", width, height, measure(runs, [&] {
                   if (a->pixels != b->pixels) std::printf("(moved)\n");
               }));
    }
}

// 10,000 rows stitched from frames of 1,000 rows scrolled by 450 rows each.
void tall_save() {
    constexpr std::uint32_t width = 1920, view = 1000, step = 450;
    stitch::Stitcher collected;
    for (std::uint32_t top = 0; collected.height < 10'000; top += step) {
        if (!collected.push(document(width, view, top))) std::printf("(push failed)\n");
    }
    const std::uint32_t rows = collected.height;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string captures = std::string(folder) + "korvida-scroll-bench";
    const auto clock = [] { return storage::local_clock(); };
    report("Ctrl+Alt+Enter: stack the pieces (compose)", width, static_cast<int>(rows), measure(5, [&] {
               stitch::Stitcher copy = collected;
               (void)std::move(copy).compose();
           }));
    const image::Image image = *stitch::Stitcher(collected).compose();
    report("  then the PNG on disk (storage::save)", width, static_cast<int>(rows), measure(5, [&] {
               auto path = storage::save_in(image, captures, clock);
               if (!path) std::printf("(%s)\n", path.error().c_str());
               else DeleteFileA(path->c_str());
           }));
    report("  then the clipboard copy (storage::copy)", width, static_cast<int>(rows),
           measure(5, [&] { (void)storage::copy(image); }));
    RemoveDirectoryA(captures.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const native::ComScope com(COINIT_APARTMENTTHREADED);
    settling(desktop::virtual_rect());
    if (argc > 1 && std::string(argv[1]) == "tall") tall_save();
    return 0;
}
