#!/usr/bin/env bash
# Three monitors under openbox, one above the primary and one left of it (so at negative
# coordinates), each painted its own pattern on the X root window: the main window opens centred
# on the monitor under the pointer; minimised into the tray it stays there through every capture;
# Ctrl+Alt+3 saves exactly the monitor under the pointer and its editor opens centred there; the
# overlay shows the frozen screen exactly where it was on every monitor, and drags on the primary,
# on the left monitor and across two monitors save exactly the dragged pixels; Ctrl+Alt+W saves a
# window on the upper monitor; a scrolling capture on the left monitor saves its page.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"
source "$(dirname "$0")/monitors.bash"
source "$(dirname "$0")/overlay.bash"

# A pattern per monitor, 16-pixel checks over gradients, so that a shifted or mixed-up picture
# shows; black where no monitor is.
background() {
  python3 - "$1" <<'EOF'
import sys
width, height = 3200, 1680
monitors = [(800, 0, 2080, 600, (200, 40, 0)), (800, 600, 2720, 1680, (0, 60, 200)), (0, 600, 800, 1200, (40, 160, 0))]
pixels = bytearray(width * height * 3)
for left, top, right, bottom, (r, g, b) in monitors:
    for y in range(top, bottom):
        row = bytearray()
        for x in range(left, right):
            row += bytes((r + x % 16 * 3, g + y % 32 * 2, b + (x // 16 + y // 16) % 2 * 40))
        pixels[(y * width + left) * 3:(y * width + right) * 3] = row
with open(sys.argv[1], "wb") as out:
    out.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))
EOF
}
background "$work/background.ppm"
display -window root "$work/background.ppm" || true

# 1. Started with the pointer on the upper monitor, the main window opens centred there; minimised,
#    it lives in the tray.
xdotool mousemove $(to_x 640 -300)
start_program
find_capture_folder
mkdir -p "$folder"
[ "$(window_rect KorvidaCaptureMain)" = "375 -550 905 -50" ] ||
  fail "the main window is at $(window_rect KorvidaCaptureMain), not centred on the upper monitor (375 -550 905 -50)"
main_hidden() {
  read_main && [ "$(value windows)" = 1 ] && [ "$(value visible)" = 0 ]
}
probe minimize
poll 20 main_hidden || fail "minimised, the main window did not go into the tray"
tray_x11=$(xdotool search --name '^Wine System Tray$' | head -n 1)
[ -n "$tray_x11" ] || fail "no X window is Wine's tray"
echo "main window: centred on the monitor under the pointer, then in the tray"

captures_so_far=0
# expect_capture NAME: one more PNG while the main window stays in the tray; $shot is its path,
# and the editor on it is open.
expect_capture() {
  poll 30 more_captures || fail "$1: no capture was saved"
  captures_so_far=$((captures_so_far + 1))
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$1: $(new_capture_count) captures in all, expected $captures_so_far"
  shot="$folder/$(new_captures | tail -n 1)"
  poll 30 editor_open || fail "$1: no editor opened on the capture"
  main_hidden || fail "$1: the capture brought the main window out of the tray"
}
more_captures() {
  [ "$(new_capture_count)" -gt "$captures_so_far" ]
}
editor_open() {
  [ -n "$(window_rect KorvidaCaptureEditor)" ]
}
close_editor() {
  local editor
  editor=$(xdotool search --onlyvisible --name '^Korvida Shot .*Korvida Capture$' | head -n 1)
  xdotool windowfocus "$editor" key Escape
  poll 20 editor_closed || fail "the editor did not close on Escape"
}
editor_closed() {
  ! editor_open
}
expect_same() {
  local difference
  difference=$(pixels_differ "$2" "$3")
  [ -z "$difference" ] || fail "$1: $difference"
}
# near "L T R B" "L T R B": the rectangles agree within a pixel on every edge. A window as high as
# its monitor keeps its frame's top border off the screen under openbox (a window the program put
# at -600 on the upper monitor ends at -601).
near() {
  local a b i
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  [ "${#a[@]}" = 4 ] || return 1
  for i in 0 1 2 3; do
    [ $((a[i] - b[i])) -le 1 ] && [ $((b[i] - a[i])) -le 1 ] || return 1
  done
}
# The screen as a capture will find it: the tray window focused (hot keys reach the program
# through a window of its own), nothing else of the program shown.
take_reference() {
  xdotool windowfocus "$tray_x11"
  sleep 0.5
  import -window root "$work/reference.png"
}
# cut_reference LEFT TOP RIGHT BOTTOM FILE: that Windows rectangle of the reference.
cut_reference() {
  read -r x y < <(to_x "$1" "$2")
  convert "$work/reference.png" -crop "$(($3 - $1))x$(($4 - $2))+$x+$y" +repage "$5"
}

# 2. Ctrl+Alt+3 with the pointer on each monitor saves exactly that monitor, and its editor opens
#    centred on it (900 x 680 at most, the monitor's size where that is smaller).
monitors=("0 0 1920 1080:510 200 1410 880" "0 -600 1280 0:190 -600 1090 0" "-800 0 0 600:-800 0 0 600")
for entry in "${monitors[@]}"; do
  read -r left top right bottom <<<"${entry%%:*}"
  take_reference
  xdotool mousemove $(to_x $(((left + right) / 2)) $(((top + bottom) / 2)))
  xdotool key ctrl+alt+3
  expect_capture "Ctrl+Alt+3 on the monitor at $left,$top"
  cut_reference "$left" "$top" "$right" "$bottom" "$work/expected.png"
  expect_same "Ctrl+Alt+3 on the monitor at $left,$top did not save that monitor" "$shot" "$work/expected.png"
  near "$(window_rect KorvidaCaptureEditor)" "${entry#*:}" ||
    fail "the editor opened at $(window_rect KorvidaCaptureEditor), not centred on the monitor at $left,$top (${entry#*:})"
  close_editor
done
echo "Ctrl+Alt+3: each monitor saved exactly, its editor centred on it, the main window kept in the tray"

# open_overlay KEYS X Y (Windows coordinates): the hot key with the pointer there; returns once the
# label box shows beside the pointer (in $work/screen.png).
open_overlay() {
  take_reference
  read -r px py < <(to_x "$2" "$3")
  xdotool mousemove "$px" "$py"
  xdotool key "$1"
  poll 20 screen_shows $((px + 23)) $((py + 29)) "$label_fill" || fail "$1: the overlay painted no label beside the pointer"
}
# drag X0 Y0 X1 Y1 (Windows coordinates) on the open overlay.
drag() {
  xdotool mousemove $(to_x "$1" "$2") mousedown 1
  xdotool mousemove $(to_x $((($1 + $3) / 2)) $((($2 + $4) / 2)))
  xdotool mousemove $(to_x "$3" "$4")
  sleep 0.2
  xdotool mouseup 1
}

# 3. The overlay shows the frozen screen where it was on every monitor (all but its label and
#    loupe beside the pointer, masked here); drags on the primary, on the left monitor and across the upper and the primary one
#    save exactly what they covered.
drags=("200 100 500 300:primary" "-700 100 -300 400:left monitor" "400 -200 700 200:upper and primary monitors")
first=1
for entry in "${drags[@]}"; do
  read -r x0 y0 x1 y1 <<<"${entry%%:*}"
  open_overlay ctrl+alt+4 "$x0" "$y0"
  if [ "$first" = 1 ]; then
    read -r px py < <(to_x "$x0" "$y0")
    mask="rectangle $((px - 200)),$((py - 200)) $((px + 460)),$((py + 220))"
    convert "$work/screen.png" -fill black -draw "$mask" "$work/overlay_masked.png"
    convert "$work/reference.png" -fill black -draw "$mask" "$work/reference_masked.png"
    expect_same "the overlay does not show the frozen screen in place" "$work/overlay_masked.png" "$work/reference_masked.png"
    echo "overlay: the frozen screen in place on every monitor"
    first=0
  fi
  drag "$x0" "$y0" "$x1" "$y1"
  expect_capture "a drag on the ${entry#*:}"
  cut_reference "$x0" "$y0" "$x1" "$y1" "$work/expected.png"
  expect_same "the drag on the ${entry#*:} did not save the dragged pixels" "$shot" "$work/expected.png"
  close_editor
  echo "drag on the ${entry#*:}: saved exactly"
done

# 4. Ctrl+Alt+W and a click on a window of another program on the upper monitor saves that window.
scene_left=200 scene_top=-500 scene_width=500 scene_height=300
start_scene "$scene_left" "$scene_top" "$scene_width" "$scene_height"
convert -size "${scene_width}x${scene_height}" -depth 8 rgba:"$work/scene.rgba" -alpha off "$work/scene.png"
open_overlay ctrl+alt+w $((scene_left + 40)) $((scene_top + 40))
xdotool mousemove $(to_x $((scene_left + 100)) $((scene_top + 100))) click 1
expect_capture "a window on the upper monitor"
expect_same "the window on the upper monitor was not saved as it shows" "$shot" "$work/scene.png"
close_editor
echo "Ctrl+Alt+W on the upper monitor: the window saved exactly"

# 5. A scrolling capture of a page on the left monitor: the header, the rows scrolled past and the
#    footer, once each.
page_left=-700 page_top=80 page_width=500 page_height=450 header=40 footer=30 body=600
start page wine "$bin/scrolling_page.exe" show "$page_left" "$page_top" "$page_width" "$page_height" "$body" \
  "$(winepath -w "$work/page.rgba")"
poll 30 said page shown || fail "the page window did not appear"
convert -size "${page_width}x$((header + body + footer))" -depth 8 rgba:"$work/page.rgba" -alpha off "$work/page.png"
# The overlay opens with the pointer on the page, once the page's process has seen the pointer
# come in: under Wine that process resets Ctrl and Alt to their state when the pointer entered,
# and a hot key pressed before it got to that was lost (6 of 10 loaded runs, two cores and two
# busy loops).
xdotool mousemove $(to_x $((page_left + 100)) $((page_top + 100)))
poll 20 said page pointer || fail "the page did not see the pointer come over it"
open_overlay ctrl+alt+5 $((page_left + 100)) $((page_top + 100))
drag "$page_left" "$page_top" $((page_left + page_width)) $((page_top + page_height))
sleep 0.5
for _ in 1 2 3; do
  xdotool mousemove $(to_x $((page_left + 250)) $((page_top + 250))) click --repeat 3 --delay 5 5
  sleep 0.7
done
lowest=$(sed -n 's/^scroll //p' "$work/page.out" | sort -n | tail -n 1)
xdotool windowfocus "$tray_x11" key ctrl+alt+Return
expect_capture "the scrolling capture on the left monitor"
last=$((lowest + page_height - header - footer))
convert \( "$work/page.png" -crop "${page_width}x$((header + last))+0+0" +repage \) \
  \( "$work/page.png" -crop "${page_width}x${footer}+0+$((header + body))" +repage \) -append "$work/expected.png"
expect_same "the scrolling capture on the left monitor is not the page down to row $last" "$shot" "$work/expected.png"
close_editor
echo "scrolling capture on the left monitor: the page saved exactly"
echo "PASS"
