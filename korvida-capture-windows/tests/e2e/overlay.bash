# Sourced after session.bash by the end-to-end scripts that work the selection overlay: the
# screen's size, finding the overlay, opening it with a hot key as a user does, and reading what it
# painted from screenshots. open_overlay needs $main_x11 (start_program sets it).

read -r screen_width screen_height < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
label_fill=24,39,45

# The overlays on screen, one X window a line: visible, titled like the main window and as wide
# as the screen. overlay_shown also keeps the first in $overlay_x11.
overlays() {
  local window
  for window in $(xdotool search --onlyvisible --name "^Korvida Capture\$" 2>/dev/null || true); do
    [ "$(xwininfo -id "$window" | awk '/Width:/ {print $NF}')" = "$screen_width" ] && echo "$window"
  done
  return 0
}
overlay_shown() {
  overlay_x11=$(overlays | head -n 1)
  [ -n "$overlay_x11" ]
}
overlay_gone() {
  ! overlay_shown
}

# pixel FILE X Y: "R,G,B" of one pixel.
pixel() {
  convert "$1" -alpha off -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# pixels_differ A B: says how many pixels differ, nothing when the images are equal.
pixels_differ() {
  local count
  count=$(compare -metric AE -alpha off "$1" "$2" null: 2>&1 || true)
  [ "$count" = 0 ] || echo "$count pixels differ"
}

# screen_shows X Y R,G,B: a fresh screenshot, $work/screen.png, has that colour there.
screen_shows() {
  import -window root "$work/screen.png"
  [ "$(pixel "$work/screen.png" "$1" "$2")" = "$3" ]
}

# open_overlay KEYS X Y: the pointer at X Y, the main window focused, the hot key; returns once
# the overlay has painted its label box 18 right of and 24 below the pointer (so X Y must leave
# room for it there).
open_overlay() {
  rest_pointer "$2" "$3"
  xdotool windowfocus "$main_x11"
  xdotool key "$1"
  poll 20 overlay_shown || fail "$1: no full-screen overlay appeared"
  poll 20 screen_shows $(($2 + 18 + 5)) $(($3 + 24 + 5)) "$label_fill" || fail "$1: the overlay painted no label box beside the pointer"
}

# Escape, as a user presses it: the overlay has the keyboard as soon as it is on the screen.
press_escape() {
  xdotool key Escape
}
