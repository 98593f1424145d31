#pragma once
// Making editor windows: a normal one on an image being edited, or a pinned one that shows a
// flattened copy on top of everything, with no toolbar, menu or editing.

#include "editor/document.hpp"

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

namespace editor {

inline constexpr std::string_view editor_class = "KorvidaCaptureEditor";

// Creates, shows and brings forward an editor window on the document, titled after path's file
// name, sized for its kind and centred on the monitor under the pointer. Returns the window, or
// null after telling the user (owned by the main window) that it could not be opened. The view's
// copy of the image is made first: memory running out throws std::bad_alloc before any window.
HWND create(std::string path, document::Document document, bool pinned);

// A drop-down list box of the labels with selected chosen.
HWND combo(HWND parent, int id, std::span<const std::string_view> labels, int selected, HFONT font);

// "name  ·  Korvida Capture" for the file at path; a path without a file name gives "  ·  …".
std::string title(std::string_view path);

// "name (not saved)  ·  Korvida Capture", localised, for a capture that has no file yet.
std::string unsaved_title(std::string_view name);

// What a window title made by title() or unsaved_title() names, without "  ·  Korvida Capture";
// the whole text for any other title.
std::string_view name_in(std::string_view title);

}  // namespace editor
