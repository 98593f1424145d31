#!/usr/bin/env bash
# Window capture through the selection overlay, and what every capture leaves behind, as a user
# meets them: Ctrl+Alt+W and a click on a fully visible window of another program saves exactly
# that window; a click on a partly covered one saves the frozen screen's cut-out of it; a click
# where no window lies saves nothing and brings the main window back. Each capture (an area drag
# too) is offered on the X clipboard as the same PNG, announced in the status line and listed
# first. A second hot key within the hide delay opens no second capture.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"
source "$(dirname "$0")/overlay.bash"

# Two windows of known pixels from two other processes: the scene, and the cover, started after it
# and so above it, lying over the scene's bottom-right corner.
scene_width=800 scene_height=600
scene_left=$(((screen_width - scene_width) / 2)) scene_top=$(((screen_height - scene_height) / 2))
cover_width=200 cover_height=150
cover_x=$((scene_width - 100)) cover_y=$((scene_height - 50))
cover_left=$((scene_left + cover_x)) cover_top=$((scene_top + cover_y))

start_scene "$scene_left" "$scene_top" "$scene_width" "$scene_height"
start cover wine "$bin/app_probe.exe" scene "$cover_left" "$cover_top" "$cover_width" "$cover_height" "$(winepath -w "$work/cover.rgba")"
poll 30 said cover shown || fail "the covering window did not appear"
start_program
find_capture_folder
convert -size "${scene_width}x${scene_height}" -depth 8 rgba:"$work/scene.rgba" -alpha off "$work/scene.png"
convert -size "${cover_width}x${cover_height}" -depth 8 rgba:"$work/cover.rgba" -alpha off "$work/cover.png"

# Each capture opens in an editor window titled after its file; the script closes it as a user
# does, so that it lies over nothing the next capture freezes.
editor_shown() {
  editor_x11=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1)
  [ -n "$editor_x11" ]
}
editor_gone() {
  ! editor_shown "$1"
}
close_editor() {
  poll 20 editor_shown "$1" || fail "the capture $1 did not open in an editor"
  xdotool windowfocus "$editor_x11" key alt+F4
  poll 20 editor_gone "$1" || fail "the editor of $1 did not close"
}

captures_so_far=0
# expect_capture NAME: one more PNG, the main window back saying it was saved and copied, the new
# file first in the recent list and the same pixels on the X clipboard; $shot is its path.
expect_capture() {
  poll 30 saved_and_shown || fail "$1: the main window did not come back saying the capture was saved (status \"$(value status)\")"
  captures_so_far=$((captures_so_far + 1))
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$1: $(new_capture_count) captures in all, expected $captures_so_far"
  local newest
  newest=$(new_captures | tail -n 1)
  [ "$(value recent)" = "$newest" ] || fail "$1: the recent list starts with \"$(value recent)\", not the new file \"$newest\""
  shot="$folder/$newest"
  timeout 20 xclip -selection clipboard -t image/png -o >"$work/clipboard.png" </dev/null ||
    fail "$1: the X clipboard offers no image/png"
  local difference
  difference=$(pixels_differ "$work/clipboard.png" "$shot")
  [ -z "$difference" ] || fail "$1: the clipboard's image is not the saved file: $difference"
  close_editor "$newest"
}
# expect_nothing NAME: the overlay went away, the main window came back, and no file follows.
expect_nothing() {
  poll 20 overlay_gone || fail "$1: the overlay stayed open"
  poll 20 main_shown || fail "$1: the main window did not come back"
  # A capture started by mistake would be saved within moments; nothing can be polled for.
  sleep 1
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$1: a capture was saved: $(new_captures | tr '\n' ' ')"
}
expect_same() {
  local difference
  difference=$(pixels_differ "$2" "$3")
  [ -z "$difference" ] || fail "$1: $difference"
}

# The pointer rests away from every window while the overlay opens, so no frame or label lies
# over the windows in a screenshot of it.
rest_x=$((screen_width - 420)) rest_y=40

# 1. A fully visible window is its own pixels, cut from the frozen screen.
open_overlay ctrl+alt+w "$rest_x" "$rest_y"
xdotool mousemove $((cover_left + 100)) $((cover_top + 70)) click 1
expect_capture "a fully visible window"
expect_same "the fully visible window saved other pixels than it shows" "$shot" "$work/cover.png"
echo "fully visible window: saved exactly"

# 2. A partly covered window must draw itself, on a worker. Under Wine a window of another process
#    draws nothing when asked (PrintWindow leaves the bitmap untouched), so the program falls back
#    to the cut-out of the frozen screen: here the cover shows in the scene's corner. On Windows the
#    scene would draw itself without the cover; desktop_pixels_test shows that a covered window of
#    the test's own process renders its own content.
open_overlay ctrl+alt+w "$rest_x" "$rest_y"
import -window root "$work/frozen.png"
convert "$work/frozen.png" -crop "${scene_width}x${scene_height}+${scene_left}+${scene_top}" +repage "$work/frozen_scene.png"
convert "$work/scene.png" "$work/cover.png" -geometry "+${cover_x}+${cover_y}" -composite "$work/covered.png"
expect_same "the frozen screen does not show the cover over the scene's corner" "$work/frozen_scene.png" "$work/covered.png"
xdotool mousemove $((scene_left + 100)) $((scene_top + 100)) click 1
expect_capture "a partly covered window"
expect_same "the covered window is not the frozen screen's cut-out" "$shot" "$work/frozen_scene.png"
echo "partly covered window: the frozen cut-out, never black"

# 3. A click where no window lies captures nothing.
open_overlay ctrl+alt+w "$rest_x" "$rest_y"
xdotool mousemove $((screen_width - 60)) $((screen_height - 60)) click 1
expect_nothing "a click on no window"
echo "click on no window: nothing saved, main window back"

# 4. An area capture: the dragged pixels, on the clipboard too.
x0=$((scene_left + 100)) y0=$((scene_top + 80))
open_overlay ctrl+alt+4 "$x0" "$y0"
xdotool mousedown 1 mousemove $((x0 + 150)) $((y0 + 90)) mousemove $((x0 + 300)) $((y0 + 180)) mouseup 1
expect_capture "an area drag"
convert "$work/scene.png" -crop "300x180+100+80" +repage "$work/expected.png"
expect_same "the dragged area saved other pixels" "$shot" "$work/expected.png"
echo "area drag: saved, listed first, status and X clipboard agree"

# 5. Ctrl+Alt+3 a few milliseconds after Ctrl+Alt+4, while the first is still pending, starts
#    nothing: one area overlay opens (a full-screen capture would have saved at once), and after
#    Escape nothing is saved. The pointer over a Wine window lets the second key reach Wine after
#    the main window has hidden.
xdotool mousemove $((scene_left + 50)) $((scene_top + 50))
xdotool windowfocus "$main_x11"
xdotool key --delay 0 ctrl+alt+4 ctrl+alt+3
poll 20 overlay_shown || fail "two quick hot keys: no overlay appeared"
poll 20 screen_shows $((scene_left + 50 + 23)) $((scene_top + 50 + 29)) "$label_fill" || fail "two quick hot keys: the overlay painted no label"
[ "$(overlays | wc -l)" = 1 ] || fail "two quick hot keys opened $(overlays | wc -l) overlays"
[ "$(new_capture_count)" = "$captures_so_far" ] || fail "two quick hot keys saved a capture: $(new_captures | tr '\n' ' ')"
press_escape
expect_nothing "two quick hot keys, then Escape"
echo "PASS"
