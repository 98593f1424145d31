#!/usr/bin/env bash
# A tall scrolling capture marked at its bottom, as a user does it: Ctrl+Alt+5 over a long page
# (second_programs/scrolling_page.cpp), the wheel down to its end and Ctrl+Alt+Enter give a 600 x
# 2070 capture, and the editor opens on it at 100 % (not fitted into an unreadable strip), at its
# top. The wheel scrolls to the bottom and an arrow is drawn there; Ctrl+wheel zooms to 200 %
# around the pointer, Shift+wheel and the wheel scroll to the bottom-left corner and a second
# arrow is drawn; Ctrl+S saves. The saved file equals the capture with both arrows drawn by the
# document's renderer (second_programs/marks_check.cpp), pixel for pixel. Set KORVIDA_SHOT to a
# path to keep a screenshot of the first arrow being drawn at 100 %.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"

read -r screen_width screen_height < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
page_width=600 page_height=600 header=40 footer=30 body=2000
view_body=$((page_height - header - footer))
page_left=40 page_top=$(((screen_height - page_height) / 2))

overlay_shown() {
  local window
  for window in $(xdotool search --onlyvisible --name "^Korvida Capture\$" 2>/dev/null || true); do
    [ "$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {print $NF}')" = "$screen_width" ] && return 0
  done
  return 1
}
overlay_gone() {
  ! overlay_shown
}
scroll_now() {
  sed -n 's/^scroll //p' "$work/page.out" | tail -n 1 | grep . || echo 0
}

start page wine "$bin/scrolling_page.exe" show "$page_left" "$page_top" "$page_width" "$page_height" "$body" \
  "$(winepath -w "$work/page.rgba")"
page_pid=$last_pid
poll 30 said page shown || fail "the page window did not appear"
start_program
mkdir -p "$(winepath -u "$(probe folder)")"
find_capture_folder

# 1. The scrolling capture of the whole page.
xdotool search --name '^Scrolling page$' windowraise >/dev/null 2>&1 || true
sleep 0.3
xdotool mousemove $((page_left + 200)) $((page_top + 200))
xdotool windowfocus "$main_x11"
xdotool key ctrl+alt+5
poll 20 overlay_shown || fail "Ctrl+Alt+5: no full-screen overlay appeared"
sleep 0.3
xdotool mousemove "$page_left" "$page_top" mousedown 1
xdotool mousemove $((page_left + page_width / 2)) $((page_top + page_height / 2))
xdotool mousemove $((page_left + page_width)) $((page_top + page_height))
sleep 0.2
xdotool mouseup 1
poll 20 overlay_gone || fail "the overlay stayed open after the drag"
sleep 0.5
until [ "$(scroll_now)" -ge $((body - view_body)) ]; do
  xdotool mousemove $((page_left + 300)) $((page_top + 300)) click --repeat 8 --delay 5 5
  sleep 0.7
done
sleep 0.5
xdotool key ctrl+alt+Return
poll 60 saved_and_shown || fail "the scrolling capture was not saved (status \"$(value status)\")"
shot=$(value recent)
capture="$folder/$shot"
read -r capture_width capture_height < <(identify -format '%w %h\n' "$capture")
[ "$capture_width" = "$page_width" ] && [ "$capture_height" -gt 2000 ] ||
  fail "the capture is ${capture_width}x${capture_height}, not the tall page"
echo "capture: ${capture_width} x ${capture_height}"
# The page stays on top of everything: it goes, so that it does not cover the editor.
kill "$page_pid"
poll 10 sh -c "! xdotool search --name '^Scrolling page\$' >/dev/null 2>&1" || fail "the page window stayed"

# The probe's line for the editor on the capture: the whole image's place on the screen, for the
# opening view or (with a scale) that scale scrolled as the window's scroll bars are.
editor_line() {
  wine "$bin/editor_probe.exe" "$capture_width" "$capture_height" "$@" </dev/null 2>/dev/null |
    grep -F " $shot  · " >"$work/editor.txt"
}
view() {
  editor_line "$@" || fail "the editor on $shot is gone"
  read -r _ left top width height client_left client_top zoom _ <"$work/editor.txt"
}

# 2. The editor opens at 100 % at the capture's top.
poll 30 editor_line || fail "no editor window titled after $shot appeared"
view 1
[ "$zoom" = "100%" ] || fail "the editor opened at $zoom"
[ "$top" = $((client_top + 88)) ] || fail "the capture's top is at $top, not right below the toolbar"
editor_x11=$(xdotool search --name "^$shot " | head -n 1)
xdotool windowfocus "$editor_x11"
sleep 0.3

# arrow X0 Y0 X1 Y1 SCALE: dragged from image point to image point at the scale shown.
arrow() {
  local x0=$((left + $1 * $5)) y0=$((top + $2 * $5)) x1=$((left + $3 * $5)) y1=$((top + $4 * $5))
  xdotool mousemove "$x0" "$y0" mousedown 1
  xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) mousemove "$x1" "$y1"
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

# 3. The wheel to the bottom, an arrow there.
xdotool mousemove $((left + 300)) $((client_top + 300)) click --repeat 50 --delay 5 5
sleep 0.5
view 1
[ $((top + capture_height)) -lt $((client_top + 700)) ] || fail "the wheel did not scroll to the bottom (image top at $top)"
first="100 $((capture_height - 150)) 300 $((capture_height - 40))"
arrow $first 1
[ -z "${KORVIDA_SHOT:-}" ] || import -window root "$KORVIDA_SHOT"

# 4. Ctrl+wheel to 200 % around the pointer, then to the bottom-left corner.
xdotool mousemove $((left + 300)) $((top + capture_height - 100))
held_keys=ctrl
xdotool keydown ctrl click 4 keyup ctrl
held_keys=
sleep 0.3
view 2
[ "$zoom" = "200%" ] || fail "Ctrl+wheel zoomed to $zoom"
xdotool keydown shift click --repeat 20 --delay 5 4 keyup shift
xdotool click --repeat 60 --delay 5 5
sleep 0.5
view 2
[ "$left" -ge "$client_left" ] || fail "Shift+wheel did not scroll to the left edge (image left at $left)"
second="40 $((capture_height - 100)) 250 $((capture_height - 20))"
arrow $second 2

# 5. Ctrl+S, a path typed into the save dialog, Enter.
xdotool windowfocus "$editor_x11"
sleep 0.3
saved="$work/tall.png"
save_with_ctrl_s "$saved"

# 6. The saved file against the renderer's own drawing of the two arrows where the pointer was.
result=$(wine "$bin/marks_check.exe" "$(winepath -w "$capture")" "$(winepath -w "$saved")" \
  arrow $first arrow $second </dev/null 2>/dev/null | tr -d '\r')
[ "$result" = same ] || fail "the saved file is not the capture with the two arrows: $result"
echo "saved file: the capture with an arrow drawn at 100 % and one at 200 %, where the pointer was"
echo "PASS"
