// What an end-to-end script cannot see of the program's editor windows from the X side, read from
// another Windows process the way any program could. For each editor window (class
// "KorvidaCaptureEditor"), topmost first, one line:
//
//   VISIBLE LEFT TOP WIDTH HEIGHT CLIENT_LEFT CLIENT_TOP ZOOM TITLE
//
// where the rectangle is where the window shows the whole image, in screen pixels, by the
// editor's own placement rule for the window's client area and DPI and the image size given as
// arguments: editor_probe IMAGE_WIDTH IMAGE_HEIGHT [SCALE] (a pinned window, the one without a
// menu, by the pin's rule). Without a scale, the view a window opens with; with one, that scale,
// scrolled where the window's scroll bars say. The client point is the client area's origin on
// the screen (the toolbar's controls are placed from it); ZOOM is the zoom level the window shows
// beside its hint line ("100%"; "-" for a pin).

#include "class_windows.hpp"
#include "editor/layout.hpp"
#include "editor/zoom.hpp"
#include "native/dpi.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<HWND> editors() { return test_support::top_level_windows(L"KorvidaCaptureEditor"); }

// The view with the scale given, scrolled as the window's scroll bars show.
editor::Zoom scrolled_at(HWND window, double scale) {
    editor::Zoom zoom{editor::Fit::none, scale};
    zoom.x = GetScrollPos(GetDlgItem(window, editor::control::scroll_across), SB_CTL);
    zoom.y = GetScrollPos(GetDlgItem(window, editor::control::scroll_down), SB_CTL);
    return zoom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: editor_probe IMAGE_WIDTH IMAGE_HEIGHT [SCALE]\n", stderr);
        return 2;
    }
    const auto width = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto height = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    for (const HWND window : editors()) {
        const RECT client = native::client(window);
        const UINT dpi = native::dpi(window);
        // A pin is the one editor window without a menu; it always shows the whole image.
        const bool pinned = GetMenu(window) == nullptr;
        const editor::Space space{client.right, client.bottom, dpi, pinned, GetSystemMetricsForDpi(SM_CXVSCROLL, dpi)};
        const editor::Zoom zoom =
            argc == 4 ? scrolled_at(window, std::strtod(argv[3], nullptr)) : editor::opening(space, width, height);
        const RECT shown = editor::arrange(space, width, height, zoom).image;
        POINT origin{shown.left, shown.top};
        ClientToScreen(window, &origin);
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        const std::string level = pinned ? "-" : native::text(GetDlgItem(window, editor::control::zoom_level));
        std::printf("%d %ld %ld %ld %ld %ld %ld %s %s\n", IsWindowVisible(window) ? 1 : 0, origin.x, origin.y,
                    shown.right - shown.left, shown.bottom - shown.top, corner.x, corner.y, level.c_str(),
                    native::text(window).c_str());
    }
    std::fflush(stdout);
    return 0;
}
