#!/usr/bin/env bash
# Full-screen capture by hot key, as a user meets it: a window of known pixels fills the middle of
# the screen with the main window over it; Ctrl+Alt+3 must save exactly one PNG in the capture
# folder that equals the screen pixel for pixel with the main window gone from it, offer the same
# pixels on the X clipboard as image/png, and bring the main window back listing the file, its
# status line saying so.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"

read -r screen_width screen_height < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
# Centred like the main window and larger than it at 144 DPI (795 x 750 with its frame), so that
# whatever the window hides is known; the corners and the tray stay outside.
scene_width=1000
scene_height=840
scene_left=$(((screen_width - scene_width) / 2))
scene_top=$(((screen_height - scene_height) / 2))

start_scene "$scene_left" "$scene_top" "$scene_width" "$scene_height"
start_program
find_capture_folder

# x11_geometry WINDOW: "X Y WIDTH HEIGHT" of the window's inside, in screen coordinates.
x11_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                           /Width/ {w = $NF} /Height/ {h = $NF} END {print x, y, w, h}'
}

# Where X really shows the scene (a window manager could have moved it), and the scene as an image.
read -r x y _ < <(x11_geometry "$(xdotool search --name '^Korvida test image$' | head -n 1)")
scene_at="+$x+$y"
convert -size "${scene_width}x${scene_height}" -depth 8 rgba:"$work/scene.rgba" -alpha off "$work/scene.png"

# The user's X focus is on the main window; the pointer rests on the scene outside it, so the hot
# key still reaches Wine once the main window has hidden.
xdotool mousemove $((scene_left + 20)) $((scene_top + scene_height - 20))
xdotool windowfocus "$main_x11"
import -window root "$work/before.png"

# pixels_differ A B: how many pixels differ and where ("N pixels differ within WxH+X+Y"); nothing
# when the images are equal.
pixels_differ() {
  local count
  count=$(compare -metric AE -alpha off "$1" "$2" null: 2>&1 || true)
  [ "$count" = 0 ] && return 0
  echo "$count pixels differ within $(convert "$1" "$2" -alpha off -compose difference -composite -threshold 0 -format '%@' info:)"
}

# While the main window is hidden a window manager gives the focus to Wine's tray window (the
# program's icon lives there when X has no tray) and draws its title bar active: a real change on
# the screen, but not one the comparison can predict, so that strip is painted over in both images.
title_bars=()
for window in $(xdotool search --onlyvisible --name '^Wine System Tray$' || true); do
  extents=$(xprop -id "$window" -notype _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ',' || true)
  [ -n "$extents" ] || continue
  read -r left right top _ <<<"$extents"
  read -r x y width _ < <(x11_geometry "$window")
  title_bars+=(-draw "rectangle $((x - left)),$((y - top)) $((x + width + right - 1)),$((y - 1))")
done
without_title_bars() {
  convert "$1" -alpha off -fill '#ff00ff' "${title_bars[@]}" "$2"
}

# Without the main window over it the scene would show whole, and the comparison below could
# not tell whether the program hides its window before the grab.
convert "$work/before.png" -crop "${scene_width}x${scene_height}${scene_at}" +repage "$work/before_scene.png"
[ -n "$(pixels_differ "$work/before_scene.png" "$work/scene.png")" ] ||
  fail "the main window was not shown over the window of known pixels before the hot key"

pressed=$SECONDS
xdotool key ctrl+alt+3
poll 30 at_least_one_new_capture || fail "Ctrl+Alt+3: no new PNG appeared in $folder within 30 s"
poll 30 saved_and_shown ||
  fail "after the capture the main window did not come back saying it was saved and copied (visible=$(value visible), status \"$(value status)\")"
echo "capture saved and the main window back $((SECONDS - pressed)) s after the hot key"
[ "$(new_capture_count)" = 1 ] || fail "Ctrl+Alt+3 once saved $(new_capture_count) files: $(new_captures | tr '\n' ' ')"
shot=$(new_captures)
[ "$(value recent)" = "$shot" ] || fail "the recent list starts with \"$(value recent)\", not the new capture \"$shot\""

saved="$folder/$shot"
[ "$(identify -format '%wx%h' "$saved")" = "${screen_width}x${screen_height}" ] ||
  fail "the saved image is $(identify -format '%wx%h' "$saved"), the screen ${screen_width}x${screen_height}"
# What was on the screen at the grab: the screen before, with the scene in full where the main
# window covered it.
convert "$work/before.png" "$work/scene.png" -geometry "$scene_at" -composite "$work/expected.png"
without_title_bars "$work/expected.png" "$work/expected_compared.png"
without_title_bars "$saved" "$work/saved_compared.png"
difference=$(pixels_differ "$work/saved_compared.png" "$work/expected_compared.png")
[ -z "$difference" ] ||
  fail "the saved image is not what was on the screen: $difference (the scene is at ${scene_width}x${scene_height}${scene_at})"

timeout 20 xclip -selection clipboard -t TARGETS -o >"$work/targets" 2>&1 </dev/null || true
grep -qx 'image/png' "$work/targets" || fail "the X clipboard offers no image/png, only: $(tr '\n' ' ' <"$work/targets")"
timeout 20 xclip -selection clipboard -t image/png -o >"$work/clipboard.png" </dev/null ||
  fail "the clipboard's image/png could not be read"
difference=$(pixels_differ "$saved" "$work/clipboard.png")
[ -z "$difference" ] || fail "the clipboard holds other pixels than the saved file: $difference"
echo "PASS"
