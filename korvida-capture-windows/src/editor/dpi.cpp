/*
 * Swaps a normal editor's toolbar font, then moves the window and lays it out again; a pin is only
 * moved, and a window without an editor just has its DPI recorded.
 */
#include "editor/dpi.hpp"

#include "editor/state.hpp"
#include "editor/toolbar.hpp"
#include "native/dpi.hpp"
#include "native/dpi_change.hpp"
#include "native/window.hpp"

#include <optional>
#include <utility>

namespace editor {

void follow_dpi(HWND window, UINT dpi, const RECT& suggested) {
    native::record_dpi(window, dpi);
    const std::optional<bool> pinned = with(window, [](const Editor& editor) { return editor.pinned; });
    if (!pinned) return;
    if (!*pinned) {
        native::Font made = native::font(window, toolbar_font_size, false);
        const HFONT font = made.get();
        // Holds the previous font until the block ends, after replace_font has switched the
        // controls.
        std::optional<native::Font> old =
            with(window, [&](Editor& editor) { return std::exchange(editor.font, std::move(made)); });
        if (old) native::replace_font(window, old->get(), font);
    }
    native::move_to(window, suggested);
    if (!*pinned) layout(window);
}

}  // namespace editor
