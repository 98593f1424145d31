#include "editor/open.hpp"

#include "editor/create.hpp"
#include "editor/state.hpp"
#include "native/notify.hpp"
#include "native/window.hpp"
#include "raster/read.hpp"
#include "shell/main.hpp"

#include <utility>

namespace editor {

void open(const std::string& path, std::optional<image::Image> image) {
    if (!image) {
        auto read = raster::read(path);
        if (!read) {
            native::notify(app::main_hwnd(), read.error());
            return;
        }
        image = std::move(*read);
    }
    create(path, document::Document(std::move(*image)), false);
}

void open_unsaved(const std::string& name, image::Image image, std::string_view message) {
    const HWND window = create(name, document::Document(std::move(image)), false);
    if (!window) {
        native::notify(app::main_hwnd(), message);
        return;
    }
    with(window, [](Editor& editor) { editor.dirty = true; });
    native::set_text(window, unsaved_title(name));
    native::notify(window, message);
    // The keys go back to the editor (Wine leaves the focus nowhere after a box over a window).
    if (IsWindow(window)) SetFocus(window);
}

// Each close runs the window's own procedure, which uses the map: only the handles are taken out.
bool close_all() {
    for (const HWND window : WINDOWS.windows()) {
        SendMessageW(window, WM_CLOSE, 0, 0);
        if (IsWindow(window)) return false;
    }
    return true;
}

}  // namespace editor
