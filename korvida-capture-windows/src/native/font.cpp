/*
 * Creates the font scaled to a window's DPI.
 */
#include "native/font.hpp"

#include "native/dpi.hpp"

namespace native {

Font font(HWND window, int size, bool bold) {
    // Negative means character height, not cell height: 12 at 144 DPI gives -18.
    return Font(CreateFontW(-scale(window, size), 0, 0, 0, bold ? FW_SEMIBOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, 0,
                            L"Segoe UI"));
}

}  // namespace native
