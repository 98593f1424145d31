/*
 * Defines the per-thread window map and refreshes an editor's view after changes.
 */
#include "editor/state.hpp"

namespace editor {

thread_local native::WindowMap<Editor> WINDOWS;

void render(Editor& editor) {
    editor.view = native::Surface(editor.document.render());
    ++editor.revision;
    editor.dirty = true;
}

}  // namespace editor
