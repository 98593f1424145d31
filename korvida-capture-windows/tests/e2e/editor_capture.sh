#!/usr/bin/env bash
# A capture opens in the editor, as a user meets it: with a window of known pixels on the screen,
# Ctrl+Alt+3 saves one PNG, and an editor window titled after that file appears, showing the
# capture fitted below its toolbar.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"

read -r screen_width screen_height < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
start_scene 100 100 600 400
start_program
find_capture_folder

xdotool mousemove 120 480
xdotool windowfocus "$main_x11"
xdotool key ctrl+alt+3
poll 30 at_least_one_new_capture || fail "Ctrl+Alt+3: no new PNG appeared in $folder within 30 s"
shot=$(new_captures | head -n 1)
saved="$folder/$shot"
size=$(identify -format '%w %h' "$saved")

# editor_shown: the probe's line for the editor titled after the capture, in $work/editor.txt.
editor_shown() {
  wine "$bin/editor_probe.exe" $size </dev/null 2>/dev/null | grep -F " $shot  · " >"$work/editor.txt"
}
poll 30 editor_shown || fail "no editor window titled \"$shot  ·  Korvida Capture\" appeared within 30 s"
read -r visible left top width height _ _ _ <"$work/editor.txt"
[ "$visible" = 1 ] || fail "the editor window for $shot is not visible"
[ "$width" -ge 600 ] || fail "the editor shows the capture only ${width}x${height} pixels large"

# What the editor shows where its image goes, against the saved capture brought to the same size.
# Both are averaged down to 48x27 first: the editor's nearest-neighbour stretch picks its own
# pixels, but a wrong image, a black view or swapped colours move the averages far.
shows_capture() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${width}x${height}+${left}+${top}" +repage -scale '48x27!' "$work/shown.png"
  convert "$saved" -alpha off -scale '48x27!' "$work/expected.png"
  error=$(compare -metric RMSE "$work/shown.png" "$work/expected.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
  awk -v e="$error" 'BEGIN { exit !(e < 0.03) }'
}
poll 20 shows_capture || fail "the editor at ${width}x${height}+${left}+${top} does not show the capture (normalised RMSE $error)"

# The same comparison against another image must fail, or it proves nothing.
convert "$saved" -alpha off -flop -scale '48x27!' "$work/other.png"
other=$(compare -metric RMSE "$work/shown.png" "$work/other.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
awk -v e="$other" 'BEGIN { exit !(e >= 0.03) }' || fail "the comparison cannot tell the capture from its mirror image ($other)"
echo "PASS"
