#include "editor/open.hpp"

#include "editor/create.hpp"
#include "editor/state.hpp"
#include "editor/texts.hpp"
#include "native/notify.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "raster/read.hpp"
#include "shell/main.hpp"
#include "shell/worker.hpp"

#include <cstdint>
#include <new>
#include <utility>

namespace editor {

namespace {

// The scrolling capture's own limit, 384 MiB of pixels (100,663,296): the editor holds the image
// several times over (the document, its rendering, the view), so a file that asks for more is
// refused from its header, before any of it is decoded.
constexpr std::uint64_t max_image_bytes = std::uint64_t{384} << 20;

std::string too_large(const raster::Size& size) {
    return std::string(native::tr(texts::too_large)) + " (" + std::to_string(size.width) + " \u00D7 " +
           std::to_string(size.height) + ")";
}

// Runs on a worker: a large file takes seconds to decode.
std::expected<image::Image, std::string> read_for_editing(const std::string& path) {
    const auto size = raster::size_of(path);
    if (!size) return std::unexpected(size.error());
    if (image::byte_size(size->width, size->height) > max_image_bytes) return std::unexpected(too_large(*size));
    return raster::read(path);
}

// The document and the view each take the image's size again; memory that runs out is told over
// the main window, not the end of the program.
HWND make(const std::string& path, image::Image image) {
    try {
        return create(path, document::Document(std::move(image)), false);
    } catch (const std::bad_alloc&) {
        native::notify(app::main_hwnd(), native::system_message(ERROR_NOT_ENOUGH_MEMORY));
        return nullptr;
    }
}

}  // namespace

void open(const std::string& path, std::optional<image::Image> image) {
    if (image) {
        make(path, std::move(*image));
        return;
    }
    app::worker(
        app::main_hwnd(),
        [path]() -> app::Event {
            return app::Opened{path, read_for_editing(path)};
        },
        [path](std::string message) -> app::Event {
            return app::Opened{path, std::unexpected(std::move(message))};
        });
}

void open_unsaved(const std::string& name, image::Image image, std::string_view message) {
    const HWND window = make(name, std::move(image));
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
