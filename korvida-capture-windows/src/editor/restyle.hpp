#pragma once
// The colour and size boxes, and the label box given back a label's text: each changes the style
// for new marks and, when a mark is selected, that mark too, as one undo step.

#include "editor/document.hpp"

#include <windows.h>

namespace editor {

// A row of the colour box was chosen; "Other…" asks colour_picker first, and a cancelled dialog
// changes nothing (the box shows the colour in use again). The highlighter's colour is its own:
// with the highlighter tool the box sets that one.
void on_colour_chosen(HWND window);

// A row of the size box was chosen: stroke width, text size and blur strength together. A
// selected label is drawn again at the new text size.
void on_size_chosen(HWND window);

// The colour box shows the colour the tool draws with.
void show_tool_colour(HWND window, document::Tool tool);

// A double click on a label or callout (client point) picks its tool and puts its text in the
// label box to be edited; true when there was one.
bool edit_label_at(HWND window, POINT client);

// Enter in the label box while a label is being edited: the label takes the box's text (a blank
// text leaves it as it was). True when a label was being edited.
bool finish_label_edit(HWND window);

}  // namespace editor
