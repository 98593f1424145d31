#pragma once
// What shows that a scrolling capture records: a thin two-colour frame just outside the area and,
// beside it, the number of rows collected so far. It is a window of its own whose region leaves
// the area out, so no grab of the area can ever see it (under Wine a grab reads the X screen,
// where any window over the area would land in the capture). Main thread only.

#include <windows.h>

#include <cstdint>
#include <string>

namespace capture {

// Where the frame goes, in screen pixels. The ring is `border` pixels wide around the area; the
// label box sits on the ring's outside, left-aligned with it, above the area when the screen has
// room there, else below it, moved left to stay on the screen; when neither fits, there is no
// label (an empty rect). `window` bounds the ring and the label.
struct FrameLayout {
    RECT window{};
    RECT label{};
};
FrameLayout frame_layout(const RECT& area, const RECT& screen, int border, int label_width, int label_height);

// The label's text for this many rows.
std::string rows_label(std::uint32_t rows);

// Shows the frame around area with rows collected so far, replacing a frame already shown.
void show_scroll_frame(const RECT& area, std::uint32_t rows);
// Shows a new count; nothing when no frame is shown.
void set_scroll_rows(std::uint32_t rows);
void hide_scroll_frame();
// The frame's window while it is shown, for tests.
HWND scroll_frame_window();

}  // namespace capture
