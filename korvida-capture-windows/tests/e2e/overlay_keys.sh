#!/usr/bin/env bash
# The selection overlay from the keyboard, as a user meets it: the overlay has the keyboard as
# soon as it is on the screen, so Escape right after Ctrl+Alt+4, Ctrl+Alt+W or Ctrl+Alt+5 cancels
# with no click on it first and no focus given by hand. The arrow keys move the pointer by a pixel
# (Shift: ten) before a drag and during it, so the saved rectangle is exactly known, in area and
# scrolling mode; Enter finishes a drag as the release would; R takes the last area again, and
# does nothing before the first area capture.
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
# expect_nothing NAME: the overlay went away, the main window came back, no new file.
expect_nothing() {
  poll 20 overlay_gone || fail "$1: the overlay stayed open"
  poll 20 main_shown || fail "$1: the main window did not come back"
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$1: a capture was saved: $(new_captures | tr '\n' ' ')"
}
editor_gone() {
  [ -z "$(xdotool search --name "^$(basename "$shot")  " 2>/dev/null)" ]
}
# expect_scene NAME LEFT TOP WIDTH HEIGHT: one more capture, exactly that rectangle of the scene
# (screen pixels); its editor is closed again so that it covers nothing of the scene.
expect_scene() {
  local name=$1 left=$2 top=$3 width=$4 height=$5 editor
  poll 30 saved_and_shown || fail "$name: the main window did not come back saying the capture was saved (status \"$(value status)\")"
  captures_so_far=$((captures_so_far + 1))
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$name: $(new_capture_count) captures in all, expected $captures_so_far"
  shot="$folder/$(value recent)"
  [ "$(identify -format '%wx%h' "$shot")" = "${width}x${height}" ] || fail "$name: saved $(identify -format '%wx%h' "$shot"), expected ${width}x${height}"
  convert "$work/scene.png" -crop "${width}x${height}+$((left - scene_left))+$((top - scene_top))" +repage "$work/expected.png"
  difference=$(pixels_differ "$shot" "$work/expected.png")
  [ -z "$difference" ] || fail "$name: the file is not the scene's pixels: $difference"
  poll 20 eval 'editor=$(xdotool search --onlyvisible --name "^$(basename "$shot")  " 2>/dev/null | head -n 1); [ -n "$editor" ]' ||
    fail "$name: no editor opened"
  xdotool windowfocus "$editor"
  sleep 0.2
  xdotool key Escape
  poll 20 editor_gone || fail "$name: Esc did not close the editor"
}

# 1. Escape with no click, in each of the three modes.
for keys in ctrl+alt+4 ctrl+alt+w ctrl+alt+5; do
  open_overlay "$keys" 200 200
  press_escape
  expect_nothing "Escape right after $keys"
  echo "Escape right after $keys: cancelled"
done

# 2. R before any area capture does nothing: the overlay stays open.
open_overlay ctrl+alt+4 $((scene_left + 50)) $((scene_top + 50))
xdotool key r
sleep 1
overlay_shown || fail "R without an earlier area capture closed the overlay"
press_escape
expect_nothing "R without an earlier area capture"
echo "R before any area capture: nothing"

# 3. Area mode: the start placed by arrows (3 right, 2 down), the end by Shift+arrows (50 right,
#    30 down) and arrows (1 left, 1 up): 49 x 29 from the placed start.
x=$((scene_left + 100)) y=$((scene_top + 80))
open_overlay ctrl+alt+4 "$x" "$y"
xdotool key Right Right Right Down Down
xdotool mousedown 1
xdotool key shift+Right shift+Right shift+Right shift+Right shift+Right shift+Down shift+Down shift+Down Left Up
xdotool mouseup 1
expect_scene "area drag placed by the arrow keys" $((x + 3)) $((y + 2)) 49 29
echo "area drag placed by the arrow keys: exactly 49 x 29"

# 4. Enter during a drag finishes it where the pointer is.
x=$((scene_left + 300)) y=$((scene_top + 200))
open_overlay ctrl+alt+4 "$x" "$y"
xdotool mousedown 1 mousemove $((x + 60)) $((y + 40))
xdotool key Right Return
expect_scene "Enter during a drag" "$x" "$y" 61 40
xdotool mouseup 1
echo "Enter during a drag: finished it, 61 x 40"

# 5. R takes the last area again, wherever the pointer is.
open_overlay ctrl+alt+4 $((scene_left + 500)) $((scene_top + 400))
xdotool key r
expect_scene "R after an area capture" $((scene_left + 300)) $((scene_top + 200)) 61 40
echo "R: the last area again"

# 6. Scrolling mode: the same placing, then Ctrl+Alt+Enter right away saves the first view.
x=$((scene_left + 150)) y=$((scene_top + 120))
open_overlay ctrl+alt+5 "$x" "$y"
xdotool key Left Up Up
xdotool mousedown 1
xdotool key shift+Right shift+Right shift+Right shift+Right shift+Down shift+Down Right
xdotool mouseup 1
poll 20 overlay_gone || fail "the scrolling selection did not end with the release"
sleep 0.5
xdotool key ctrl+alt+Return
expect_scene "scrolling area placed by the arrow keys" $((x - 1)) $((y - 2)) 41 20
echo "scrolling area placed by the arrow keys: exactly 41 x 20"
echo "PASS"
