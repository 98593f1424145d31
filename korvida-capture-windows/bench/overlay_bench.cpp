// Times one repaint of the selection overlay while the pointer moves during a drag over a
// 1920 x 1080 frozen screen, with the loupe and without it: the overlay's own paint onto a
// full-screen popup's DC, the pointer a pixel further each time. In blocks, not alternating: Wine
// copies a window's pixels to X after the fact, so one kind of paint would hand its copy to the
// other. capture_latency_bench.sh runs it.

#include "capture/overlay_paint.hpp"
#include "capture/selection.hpp"
#include "native/dpi.hpp"
#include "native/font.hpp"
#include "native/handles.hpp"
#include "native/window.hpp"
#include "timing.hpp"

#include "image/image.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr LONG width = 1920;
constexpr LONG height = 1080;
constexpr int blocks = 10;
constexpr int paints_per_block = 201;

// A busy screen: every pixel differs from its neighbours, as text and photos do.
image::Image busy_screen() {
    image::Image out = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = out.pixels.data() + image::offset(out, x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
            p[1] = static_cast<std::uint8_t>(x * 13 + y * 5);
            p[2] = static_cast<std::uint8_t>((x / 16 + y / 16) % 2 ? 220 : 40);
            p[3] = 255;
        }
    }
    return out;
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int main() {
    const RECT bounds{0, 0, width, height};
    native::register_class("KorvidaOverlayBench", DefWindowProcW, IDC_CROSS);
    native::Window window(native::window("KorvidaOverlayBench", "overlay bench", WS_POPUP,
                                         WS_EX_TOOLWINDOW | WS_EX_TOPMOST, bounds, nullptr));
    if (!window) return std::fprintf(stderr, "no window\n"), 1;
    ShowWindow(window, SW_SHOW);
    pump();
    const HWND handle = window.get();
    const UINT dpi = native::dpi(handle);

    image::Image screen = busy_screen();
    native::Surface display(screen);
    std::vector<capture::Pane> panes;
    panes.push_back(capture::Pane{native::font(handle, 15, true), std::move(window), bounds});
    capture::Selection selection{
        std::move(screen), std::move(display),  {},          std::move(panes), bounds, POINT{900, 500}, true,
        POINT{400, 300},   capture::Mode::area, std::nullopt};

    std::vector<double> with_loupe, without_loupe, ratios;
    for (int block = 0; block < blocks; ++block) {
        for (const bool loupe : {false, true}) {
            int step = 0;
            const bench::Timing t = bench::measure(paints_per_block, [&] {
                selection.cursor = POINT{900 + step % 200, 500 + step % 100};
                ++step;
                const native::WindowDc dc(handle);
                capture::paint_selection(dc, selection, selection.panes.front(), dpi, loupe);
                GdiFlush();
            });
            (loupe ? with_loupe : without_loupe).push_back(t.median_ms);
            pump();
        }
        ratios.push_back(with_loupe.back() / without_loupe.back());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double with = median(with_loupe), without = median(without_loupe);
    std::printf("Overlay repaint during a drag, %ldx%ld at %u dpi (median of %d blocks of %d paints)\n", width, height,
                dpi, blocks, paints_per_block);
    std::printf("  without the loupe %7.2f ms\n  with the loupe    %7.2f ms\n", without, with);
    std::printf(
        "  ratio with / without: %.2f (median of the blocks' ratios; lowest %.2f, highest %.2f; target at most 1.20)\n",
        median(ratios), *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
