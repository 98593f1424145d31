/*
 * Turns document states into GDI surfaces for painting: show and render both replace the view
 * whole, but only render advances the revision that tells a save it is outdated.
 */
#include "editor/state.hpp"

#include "editor/sizes.hpp"

namespace editor {

thread_local native::WindowMap<Editor> WINDOWS;

Style starting_style(std::uint32_t image_height) {
    Style style;
    style.text_size = document::row(document::starting_text_size(image_height)).text_size;
    return style;
}

void show(Editor& editor, const document::State& state) { editor.view = native::Surface(document::render(state)); }

void render(Editor& editor) {
    editor.view = native::Surface(editor.document.render());
    ++editor.revision;
    editor.dirty = true;
}

}  // namespace editor
