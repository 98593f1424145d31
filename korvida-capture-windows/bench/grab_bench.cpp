// Times a grab of the whole virtual screen, the surface built from an image of the same size, and
// the pixel conversion alone (vector and scalar paths), reporting the median of several runs.
// Run under Wine by grab_bench.sh, once per screen size.

#include "desktop/geometry.hpp"
#include "desktop/pixels.hpp"
#include "native/byte_order.hpp"
#include "native/surface.hpp"
#include "timing.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::Timing;
using bench::measure;

void report(const char* what, int width, int height, Timing timing) {
    std::printf("%-40s %5d x %-5d  median %8.2f ms   min %8.2f ms\n", what, width, height, timing.median_ms,
                timing.min_ms);
}

}  // namespace

int main() {
    // Set before the screen is measured: in a process that is not DPI aware, Windows reports
    // scaled coordinates, and the size printed would not be the number of real pixels.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const RECT screen = desktop::virtual_rect();
    const int width = screen.right - screen.left, height = screen.bottom - screen.top;
    // Large screens get fewer runs to keep the bench short: 3840x2160 is 8,294,400 pixels and
    // takes 9, 1920x1080 is 2,073,600 and takes 15.
    const int runs = width * height > 4'000'000 ? 9 : 15;

    // Outlives its measurement: the surface and the conversions further down work on the image the
    // last run left here.
    image::Image grabbed;
    bool failed = false;
    report("desktop::frame (whole virtual screen)", width, height, measure(runs, [&] {
               auto result = desktop::frame(screen);
               if (!result) failed = true;
               else grabbed = std::move(*result);
           }));
    if (failed) {
        std::printf("the grab failed: %s\n", desktop::frame(screen).error().c_str());
        return 1;
    }
    // The callback reports success without touching either DC, so what remains is the cost of
    // capture_pixels around the drawing.
    report("  capture_pixels without drawing", width, height,
           measure(runs, [&] { (void)desktop::capture_pixels(width, height, [](HDC, HDC) { return true; }); }));
    report("native::Surface from the grab", width, height, measure(runs, [&] { native::Surface surface(grabbed); }));

    // Counts pixels, while the buffers hold four bytes for each: 1920x1080 gives 2,073,600 pixels
    // and 8,294,400 bytes. Both buffers are allocated once, outside the timing, and shared by all
    // the conversions.
    const std::size_t count = std::size_t(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> from(grabbed.pixels), to(from.size());
    report("  rgba_from_bgrx, SSE2 where available", width, height,
           measure(runs, [&] { native::rgba_from_bgrx(from.data(), to.data(), count); }));
    report("  rgba_from_bgrx, one pixel at a time", width, height,
           measure(runs, [&] { native::scalar::rgba_from_bgrx(from.data(), to.data(), count); }));
    report("  swap_red_blue, SSE2 where available", width, height,
           measure(runs, [&] { native::swap_red_blue(from.data(), to.data(), count); }));
    report("  swap_red_blue, one pixel at a time", width, height,
           measure(runs, [&] { native::scalar::swap_red_blue(from.data(), to.data(), count); }));
    report("  copy alone (memcpy, for scale)", width, height,
           measure(runs, [&] { std::copy(from.begin(), from.end(), to.begin()); }));
    report("  fresh zeroed buffer (for scale)", width, height, measure(runs, [&] {
               std::vector<std::uint8_t> fresh(count * 4);
               // Reading one byte gives the buffer a use, so that the optimiser has less reason to
               // drop it. The vector is zero-filled, so the question mark is not printed.
               if (fresh[count] != 0) std::printf("?");
           }));
    return 0;
}
