// What an end-to-end script cannot see of the program's editor windows from the X side, read from
// another Windows process the way any program could. For each editor window (class
// "KorvidaCaptureEditor"), topmost first, one line:
//
//   VISIBLE LEFT TOP WIDTH HEIGHT CLIENT_LEFT CLIENT_TOP TITLE
//
// where the rectangle is where the window shows its image, in screen pixels (the editor's own fit
// rule applied to the window's client area and DPI, for the image size given as arguments:
//   editor_probe IMAGE_WIDTH IMAGE_HEIGHT), and the client point is the client area's origin on
// the screen (the toolbar's controls are placed from it).

#include "editor/layout.hpp"
#include "native/dpi.hpp"
#include "native/text.hpp"
#include "native/window.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<HWND> editors() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) {
            wchar_t name[64]{};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == L"KorvidaCaptureEditor") reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: editor_probe IMAGE_WIDTH IMAGE_HEIGHT\n", stderr);
        return 2;
    }
    const auto width = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto height = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    for (const HWND window : editors()) {
        const RECT client = native::client(window);
        const RECT shown = editor::fit(client.right, client.bottom, native::dpi(window), width, height, false);
        POINT origin{shown.left, shown.top};
        ClientToScreen(window, &origin);
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        std::printf("%d %ld %ld %ld %ld %ld %ld %s\n", IsWindowVisible(window) ? 1 : 0, origin.x, origin.y,
                    shown.right - shown.left, shown.bottom - shown.top, corner.x, corner.y, native::text(window).c_str());
    }
    std::fflush(stdout);
    return 0;
}
