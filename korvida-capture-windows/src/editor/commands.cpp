#include "editor/commands.hpp"

#include "editor/create.hpp"
#include "editor/layout.hpp"
#include "editor/save.hpp"
#include "editor/scrolling.hpp"
#include "editor/state.hpp"
#include "editor/texts.hpp"
#include "native/notify.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "storage/clipboard.hpp"
#include "storage/recognition.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace editor {

namespace {

// Runs a document command; true when it changed the document. The document's own operations do
// nothing when there is nothing to do, so the change is read from what they left behind.
bool change(document::Document& document, int id) {
    const std::size_t undo_steps = document.undo_list.size();
    const std::size_t redo_steps = document.redo_list.size();
    const std::size_t marks = document.current.items.size();
    switch (id) {
    case control::undo:
        document.undo();
        return document.undo_list.size() != undo_steps;
    case control::redo:
        document.redo();
        return document.redo_list.size() != redo_steps;
    case control::delete_mark:
        document.remove_selected();
        return document.current.items.size() != marks;
    case control::rotate:
        document.transform(document::Turn::clockwise);
        return true;
    case control::rotate_ccw:
        document.transform(document::Turn::counter_clockwise);
        return true;
    case control::flip_horizontal:
        document.transform(document::Turn::flip_horizontal);
        return true;
    case control::flip_vertical:
        document.transform(document::Turn::flip_vertical);
        return true;
    default:
        return false;
    }
}

void edit(HWND window, int id) {
    const bool found = with(window, [&](Editor& editor) {
        if (change(editor.document, id)) render(editor);
    });
    if (!found) return;
    // Rotating, or undoing a crop, changes the image's size under the zoom.
    settle(window);
    native::refresh(window);
}

struct Flattened {
    image::Image image;
    std::string path;
};

void copy(HWND window, const image::Image& image) {
    if (auto copied = storage::copy(image); !copied) {
        native::notify(window, copied.error());
        return;
    }
    // The line keeps this until the tool changes; under the label box it is not seen.
    native::set_text(GetDlgItem(window, control::hint), native::tr(texts::copied));
}

// Copy, Pin, Recognize and Read QR take the image out of the editor first: each of them sends
// messages or starts a window, which the map must not be held across.
void use_flattened(HWND window, int id) {
    std::optional<Flattened> flat = with(window, [](const Editor& editor) {
        return Flattened{editor.document.render(), editor.path};
    });
    if (!flat) return;
    switch (id) {
    case control::copy:
        copy(window, flat->image);
        return;
    case control::pin:
        create(std::move(flat->path), document::Document(std::move(flat->image)), true);
        return;
    case control::recognize:
        storage::start_recognition(window, std::move(flat->image), false);
        return;
    case control::read_qr:
        storage::start_recognition(window, std::move(flat->image), true);
        return;
    default:
        return;
    }
}

}  // namespace

void action(HWND window, int id) {
    switch (id) {
    case control::save_as:
        save(window);
        return;
    case control::undo:
    case control::redo:
    case control::delete_mark:
    case control::rotate:
    case control::rotate_ccw:
    case control::flip_horizontal:
    case control::flip_vertical:
        edit(window, id);
        return;
    case control::copy:
    case control::pin:
    case control::recognize:
    case control::read_qr:
        use_flattened(window, id);
        return;
    default:
        return;
    }
}

}  // namespace editor
