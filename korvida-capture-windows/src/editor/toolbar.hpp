#pragma once
// The toolbar of a normal editor window as it responds to the window: placement and the hint.

#include "editor/document.hpp"

#include <windows.h>

#include <string>

namespace editor {

// Places the toolbar controls for the window's client width and DPI.
void layout(HWND window);

// The hint line's text for a tool, followed by the tool's key.
std::string hint_text(document::Tool tool);

// The tool box's entry for a tool: its name and its key, "Arrow (A)".
std::string tool_entry(document::Tool tool);

// Text and Callout show the label box and give it the focus; every other tool shows the hint
// line and gives the focus to the window. The hint line gets the tool's hint either way.
void hint(HWND window, document::Tool tool);

// Makes tool the window's tool, with the tool box and the hint following. The marks, the
// selection and a gesture in progress stay as they are.
void choose_tool(HWND window, document::Tool tool);

}  // namespace editor
