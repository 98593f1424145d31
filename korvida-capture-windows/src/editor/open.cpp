#include "editor/open.hpp"

#include "app/shell/main.hpp"
#include "editor/create.hpp"
#include "editor/state.hpp"
#include "native/notify.hpp"
#include "raster/read.hpp"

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

// Each close runs the window's own procedure, which uses the map: only the handles are taken out.
bool close_all() {
    for (const HWND window : WINDOWS.windows()) {
        SendMessageW(window, WM_CLOSE, 0, 0);
        if (IsWindow(window)) return false;
    }
    return true;
}

}  // namespace editor
