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

// What every new mark is drawn with; the colour and size boxes change it.
struct Style {
    // Deliberately not the colour box's Red: the box shows Red, but the colour becomes Red's
    // value only when the user picks it.
    document::Colour colour{233, 57, 60, 255};
    float width = 4.0f;
    // Set at creation to the size that fits the image (editor::starting_style).
    float text_size = 24.0f;
    float blur = 15.0f;
    bool pixelate = false;
    bool fill = false;
    // The highlighter keeps a colour of its own, yellow until the user picks another for it.
    document::Colour highlight{255, 221, 0, 255};
    // The colour box rows that show colour and highlight; a colour from "Other…" shows that row.
    int colour_row = 0;
    int highlight_row = 4;
};

// A handle of the selected mark being dragged: the mark as it was when the drag began, which
// each move reshapes anew, and the state being shown meanwhile.
struct Resizing {
    std::size_t index = 0;
    std::size_t handle = 0;
    document::Item original;
};

// A pinned window: how far it is zoomed, how opaque it is, and where a drag that moves it took
// hold (the pointer's screen position and the window's top-left corner then).
struct Pin {
    double zoom = 1.0;
    int opacity = 100;  // per cent
    std::optional<POINT> grabbed;
    POINT origin{};
};

// The toolbar font's size, in 96-DPI units.
inline constexpr int toolbar_font_size = 14;

// Every member past the first two starts from a value of its own, so that a new window's
// designated initialiser names only what it sets.
struct Editor {
    document::Document document;
    native::Surface view;                 // the rendered document in GDI's byte order
    std::vector<document::Point> drag{};  // the gesture in progress, image pixels; empty when none
    std::string path;                     // the file the window was opened on
    native::Font font;                    // the toolbar's; its controls die with the window
    Style style;
    bool dirty = false;
    // Counts the document's changes: a save that took its image before the count moved on knows
    // that the window now shows something the file does not hold.
    std::uint64_t revision = 0;
    bool pinned = false;
    document::Tool tool = document::Tool::arrow;
    // Held from a press to its release or the loss of the mouse; engaged exactly while this
    // window has the capture, so dropping the entry also lets the mouse go.
    std::optional<native::MouseCapture> mouse{};
    Zoom zoom{};  // how the image is scaled and scrolled; pinned windows always fit
    std::optional<Resizing> resizing{};
    // The label mark whose text the label box holds for editing, until Enter puts it back.
    std::optional<std::size_t> editing{};
    Pin pin;
};

extern thread_local native::WindowMap<Editor> WINDOWS;

struct ColourRow {
    native::Text label;
    document::Colour colour;
};

// The colour box, in its order; its last row, "Other…", opens the system's colour dialog.
inline constexpr std::array<ColourRow, 8> colours{{
    {texts::red, {218, 51, 57, 255}},
    {texts::teal, {0, 125, 126, 255}},
    {texts::black, {20, 30, 40, 255}},
    {texts::white, {255, 255, 255, 255}},
    {texts::yellow, {255, 221, 0, 255}},
    {texts::green, {46, 160, 67, 255}},
    {texts::blue, {31, 111, 235, 255}},
    {texts::grey, {128, 128, 128, 255}},
}};
inline constexpr int other_colour_row = static_cast<int>(colours.size());

// The size box, in the order of the core's sizes.
inline constexpr std::array<native::Text, 3> size_labels{texts::small, texts::medium, texts::large};

// The style of a new window for an image this high: every size medium but the text, which starts
// at the size that fits the image.
Style starting_style(std::uint32_t image_height);

// Applies one change to the window's editor, if it has one; nothing is redrawn. The callback must
// not send messages to a window (the map's rule).
template <typename F>
auto with(HWND window, F&& change) {
    return WINDOWS.with(window, std::forward<F>(change));
}

// Rebuilds the view from the document, counts the change and marks the editor dirty; the caller
// invalidates.
void render(Editor& editor);

// Shows a state that is not (yet) the document's, such as a mark while its handle is dragged;
// nothing is counted or marked dirty.
void show(Editor& editor, const document::State& state);

}  // namespace editor
