#pragma once
// The scrolling capture: after the overlay hands over a rectangle and its first image, the
// rectangle is grabbed every 400 ms while the user scrolls the application underneath, and the
// frames are stitched into one tall image. Ctrl+Alt+Enter (or the tray menu) saves it,
// Ctrl+Alt+Esc (or the tray menu) cancels. Main thread only.

#include "capture/stitch.hpp"
#include "image/image.hpp"

#include <windows.h>

namespace capture {

// The main window's sampling timer and the hot keys that save (Ctrl+Alt+Enter) or cancel
// (Ctrl+Alt+Esc); all three exist only while a scrolling capture runs.
inline constexpr unsigned sample_timer = 22;
inline constexpr int save_hotkey = 105;
inline constexpr int cancel_hotkey = 106;
inline constexpr UINT sample_interval_ms = 400;
// A tick grabs the area twice this far apart and stitches only a picture that held still: an
// application paints a scroll in steps (under Wine, Notepad's scrolled picture reached the screen
// before the strip it uncovered was painted), and a picture caught between them repeats rows.
inline constexpr DWORD settle_ms = 25;
// A tick whose picture was still moving is tried again this soon instead of on the next 400 ms
// tick: a page that goes on moving (a smooth scroll, brisk notches) would otherwise move on by
// more than a frame between two stitched pictures.
inline constexpr UINT settle_retry_ms = 40;
// An area that never holds still (a video, an animation) is stitched anyway after this many tries
// in a row (about half a second), so that the capture still follows it.
inline constexpr int unsettled_ticks_limit = 6;

// A running scrolling capture: what was stitched so far, and the rectangle grabbed on every tick
// (screen pixels, inside the virtual screen).
struct Scrolling {
    stitch::Stitcher stitcher;
    RECT area{};
    int unsettled = 0;  // ticks in a row whose two grabs differed
};

// Whether a scrolling capture runs.
bool scrolling();

// Starts a scrolling capture of area whose first frame is first. The save hot key is required:
// when another program holds Ctrl+Alt+Enter nothing starts and the user is told so; without the
// cancel hot key the tray menu still cancels.
void start_scroll(const RECT& area, image::Image first);

// One tick: grabs the area twice and stitches the picture when both agree. A grab or stitch
// failure (the size limit, for one) ends the capture and saves what was collected, with the reason
// in the status line once saved; frames that could not be lined up are counted there too.
void sample();

// Ends the capture: save stitches one last frame and hands the image over for saving; cancel
// drops everything and brings the main window back. Nothing while no scrolling capture runs.
void finish(bool save);

}  // namespace capture
