/*
 * Swaps one font for another by asking each descendant control which font it holds, so controls
 * using a different font keep theirs.
 */
#include "native/dpi_change.hpp"

namespace native {

void replace_font(HWND parent, HFONT old, HFONT made) {
    struct Swap {
        HFONT old;
        HFONT made;
    } swap{old, made};
    // The enumeration finishes before this call returns, so the callback may point at the local
    // swap.
    EnumChildWindows(
        parent,
        [](HWND control, LPARAM param) -> BOOL {
            const auto& s = *reinterpret_cast<const Swap*>(param);
            if (reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)) == s.old) {
                SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(s.made), TRUE);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&swap));
}

}  // namespace native
