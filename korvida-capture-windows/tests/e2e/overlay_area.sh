#!/usr/bin/env bash
# Area capture through the selection overlay, as a user meets it: Ctrl+Alt+4 freezes the screen
# under a full-screen overlay; a drag saves exactly the dragged rectangle (checked against the
# known pixels of a scene window, and past the screen's corner against the overlay's own frozen
# picture); the overlay paints its two-colour frame and its label box; a plain click, a drag one
# pixel wide, Escape and the right button save nothing and bring the main window back; a second hot
# key while the overlay is open does nothing.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"
source "$(dirname "$0")/overlay.bash"

scene_width=800
scene_height=600
scene_left=$(((screen_width - scene_width) / 2))
scene_top=$(((screen_height - scene_height) / 2))

start_scene "$scene_left" "$scene_top" "$scene_width" "$scene_height"
start_program
find_capture_folder
convert -size "${scene_width}x${scene_height}" -depth 8 rgba:"$work/scene.rgba" -alpha off "$work/scene.png"

captures_so_far=0
# expect_capture NAME: one more PNG, the main window back saying so; $shot is its path.
expect_capture() {
  poll 30 saved_and_shown || fail "$1: the main window did not come back saying the capture was saved (status \"$(value status)\")"
  captures_so_far=$((captures_so_far + 1))
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$1: $(new_capture_count) captures in all, expected $captures_so_far"
  shot="$folder/$(value recent)"
  [ -f "$shot" ] || fail "$1: the recent list's first entry \"$(value recent)\" is not a file in $folder"
}
# expect_nothing NAME: the overlay went away, the main window came back, no new file.
expect_nothing() {
  poll 20 overlay_gone || fail "$1: the overlay stayed open"
  poll 20 main_shown || fail "$1: the main window did not come back"
  sleep 1
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$1: a capture was saved: $(new_captures | tr '\n' ' ')"
}

# 1. A drag inside the scene saves exactly that part of it; while dragging the overlay frames the
#    rectangle in two colours and shows its label below and right of the pointer.
x0=$((scene_left + 100)) y0=$((scene_top + 80)) x1=$((scene_left + 400)) y1=$((scene_top + 260))
open_overlay ctrl+alt+4 "$x0" "$y0"
xdotool mousedown 1
xdotool mousemove $((x1 - 50)) $((y1 - 40))
xdotool mousemove "$x1" "$y1"
sleep 0.5
import -window root "$work/dragging.png"
[ "$(pixel "$work/dragging.png" "$x0" "$y0")" = "0,105,112" ] || fail "the frame's outer colour at the drag's corner is $(pixel "$work/dragging.png" "$x0" "$y0")"
[ "$(pixel "$work/dragging.png" $((x0 + 1)) $((y0 + 1)))" = "117,251,234" ] || fail "the frame's inner colour is $(pixel "$work/dragging.png" $((x0 + 1)) $((y0 + 1)))"
[ "$(pixel "$work/dragging.png" $((x1 + 18 + 5)) $((y1 + 24 + 5)))" = "24,39,45" ] || fail "no label box 18 right of and 24 below the pointer"
convert "$work/dragging.png" -crop "20x20+$((x0 + 10))+$((y0 + 10))" +repage "$work/inside.png"
convert "$work/scene.png" -crop "20x20+110+90" +repage "$work/inside_expected.png"
[ -z "$(pixels_differ "$work/inside.png" "$work/inside_expected.png")" ] || fail "inside the frame the overlay does not show the frozen screen untinted"
xdotool mouseup 1
expect_capture "drag inside the scene"
[ "$(identify -format '%wx%h' "$shot")" = "300x180" ] || fail "the drag of 300 x 180 saved $(identify -format '%wx%h' "$shot")"
convert "$work/scene.png" -crop "300x180+100+80" +repage "$work/expected.png"
difference=$(pixels_differ "$shot" "$work/expected.png")
[ -z "$difference" ] || fail "the saved drag is not the scene's pixels: $difference"
echo "drag inside the scene: saved exactly"

# 2. A drag that runs into the bottom-right corner stops at the screen's last pixel (the pointer
#    cannot leave the screen) and takes in the last column and row; the file equals what the
#    overlay showed there before the drag.
open_overlay ctrl+alt+4 40 40
import -window root "$work/frozen.png"
corner_x=$((screen_width - 150)) corner_y=$((screen_height - 100))
xdotool mousemove "$corner_x" "$corner_y" mousedown 1
xdotool mousemove $((screen_width + 200)) $((screen_height + 200))
sleep 0.2
xdotool mouseup 1
expect_capture "drag past the corner"
width=$((screen_width - corner_x)) height=$((screen_height - corner_y))
[ "$(identify -format '%wx%h' "$shot")" = "${width}x${height}" ] || fail "the drag past the corner saved $(identify -format '%wx%h' "$shot"), expected ${width}x${height}"
convert "$work/frozen.png" -crop "${width}x${height}+${corner_x}+${corner_y}" +repage "$work/expected.png"
difference=$(pixels_differ "$shot" "$work/expected.png")
[ -z "$difference" ] || fail "the drag past the corner is not the frozen screen: $difference"
echo "drag past the corner: kept to the screen, last row and column included"

# 3. Selections that save nothing, and the two ways to cancel.
open_overlay ctrl+alt+4 $((scene_left + 50)) $((scene_top + 50))
xdotool click 1
expect_nothing "a plain click"
open_overlay ctrl+alt+4 $((scene_left + 50)) $((scene_top + 50))
xdotool mousedown 1 mousemove $((scene_left + 51)) $((scene_top + 250)) mouseup 1
expect_nothing "a drag 1 pixel wide"
open_overlay ctrl+alt+4 $((scene_left + 50)) $((scene_top + 50))
press_escape
expect_nothing "Escape"
open_overlay ctrl+alt+4 $((scene_left + 50)) $((scene_top + 50))
xdotool mousedown 1 mousemove $((scene_left + 300)) $((scene_top + 300))
xdotool click 3
xdotool mouseup 1
expect_nothing "the right button during a drag"
echo "click, thin drag, Escape and right button: nothing saved, main window back"

# 4. Hot keys while the overlay is open start nothing: after Escape no capture follows.
open_overlay ctrl+alt+4 $((scene_left + 50)) $((scene_top + 50))
xdotool key ctrl+alt+4 key ctrl+alt+3
sleep 0.5
overlay_shown || fail "a second hot key closed the overlay"
press_escape
expect_nothing "hot keys while the overlay is open"
echo "PASS"
