#include "editor/save.hpp"

#include "editor/create.hpp"
#include "editor/state.hpp"
#include "files/paths.hpp"
#include "native/notify.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "raster/export.hpp"
#include "raster/format.hpp"
#include "shell/main.hpp"

#include <cstdint>
#include <utility>

namespace editor {

namespace {

struct Snapshot {
    image::Image image;
    std::string path;
    std::uint64_t revision = 0;
};

// The editor counts as saved only when nothing changed while the dialog was open: marks added
// meanwhile are not in the file, and closing must still offer to save them.
void saved(HWND window, std::uint64_t written, const std::string& path) {
    with(window, [&](Editor& editor) {
        if (editor.revision == written) editor.dirty = false;
    });
    native::set_text(window, title(path));
}

}  // namespace

SaveProposal proposal_for(std::string_view path) {
    const std::string_view folder = files::folder_of(path);
    std::string_view stem = path.substr(folder.size());
    if (const std::string_view extension = raster::extension(stem); !extension.empty()) {
        stem.remove_suffix(extension.size() + 1);
    }
    return {std::string(stem) + "-edited.png", std::string(folder)};
}

std::string with_extension(std::string chosen) {
    if (raster::extension(chosen).empty()) chosen += ".png";
    return chosen;
}

bool save(HWND window) { return save(window, choose_save_path); }

// The image is rendered before the dialog opens; the map is not held while it is open, so the
// window may go on changing, or close, meanwhile.
bool save(HWND window, const ChoosePath& choose) {
    std::optional<Snapshot> taken = with(window, [](const Editor& editor) {
        return Snapshot{editor.document.render(), editor.path, editor.revision};
    });
    if (!taken) return false;

    auto chosen = choose(proposal_for(taken->path));
    if (!chosen) {
        native::notify(app::owner_for(window), chosen.error());
        return false;
    }
    if (!*chosen) return false;

    const std::string path = with_extension(std::move(**chosen));
    if (auto written = raster::export_image(taken->image, path); !written) {
        native::notify(app::owner_for(window), written.error());
        return false;
    }
    saved(window, taken->revision, path);
    return true;
}

}  // namespace editor
