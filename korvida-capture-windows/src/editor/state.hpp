#pragma once
// The state of one editor window, and the main thread's map of them (WINDOWS). Every editor
// operation starts from a window handle; a handle without an entry makes it do nothing.

#include "editor/texts.hpp"
#include "editor/zoom.hpp"
#include "native/cell.hpp"
#include "native/font.hpp"
#include "native/handles.hpp"
#include "native/surface.hpp"
#include "native/text.hpp"

#include "editor/document.hpp"

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor {

// What every new mark is drawn with. Only the colour ever changes after a window opens.
struct Style {
    // Deliberately not the colour box's Red: the box shows Red, but the colour becomes Red's
    // value only when the user picks it.
    document::Colour colour{233, 57, 60, 255};
    float width = 4.0f;
    float text_size = 40.0f;
    float blur = 15.0f;
    bool pixelate = false;
    bool fill = false;
};

// The toolbar font's size, in 96-DPI units.
inline constexpr int toolbar_font_size = 14;

struct Editor {
    document::Document document;
    native::Surface view;               // the rendered document in GDI's byte order
    std::vector<document::Point> drag;  // the gesture in progress, image pixels; empty when none
    std::string path;                   // the file the window was opened on
    native::Font font;                  // the toolbar's; its controls die with the window
    Style style;
    bool dirty = false;
    // Counts the document's changes: a save that took its image before the count moved on knows
    // that the window now shows something the file does not hold.
    std::uint64_t revision = 0;
    bool pinned = false;
    document::Tool tool = document::Tool::arrow;
    // Held from a press to its release or the loss of the mouse; engaged exactly while this
    // window has the capture, so dropping the entry also lets the mouse go.
    std::optional<native::MouseCapture> mouse;
    Zoom zoom;  // how the image is scaled and scrolled; pinned windows always fit
};

extern thread_local native::WindowMap<Editor> WINDOWS;

struct ColourRow {
    native::Text label;
    document::Colour colour;
};

// The colour box, in its order.
inline constexpr std::array<ColourRow, 4> colours{{
    {texts::red, {218, 51, 57, 255}},
    {texts::teal, {0, 125, 126, 255}},
    {texts::black, {20, 30, 40, 255}},
    {texts::white, {255, 255, 255, 255}},
}};

// Applies one change to the window's editor, if it has one; nothing is redrawn. The callback must
// not send messages to a window (the map's rule).
template <typename F>
auto with(HWND window, F&& change) {
    return WINDOWS.with(window, std::forward<F>(change));
}

// Rebuilds the view from the document, counts the change and marks the editor dirty; the caller
// invalidates.
void render(Editor& editor);

}  // namespace editor
