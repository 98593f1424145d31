# Sourced by the end-to-end scripts that take scrolling captures of real applications (Wine's
# Notepad, xterm, Chromium) and compare each saved PNG pixel for pixel with a reference drawn by
# the same application: the same window made tall on a tall screen, at the same place, with
# nothing of ours over it. The program, the X server and the application run on two cores beside
# two busy loops while the journey scrolls, which makes a grab during a repaint likely.
# Expects $exe and $bin, like session.bash, which it sources.
#
# A script that sources this first runs itself again pinned to the two highest-numbered CPUs it
# may use (on a 2-core machine, both), with the line
#   [ -n "${KORVIDA_APPS_PINNED:-}" ] || exec env KORVIDA_APPS_PINNED=1 taskset -c "$(python3 -c \
#     'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')" bash "$0" "$@"

apps_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$apps_dir/session.bash"
screen_width=1920
screen_height=5200

# A display and a Wine prefix of its own (the screen is taller than the tests' shared one), with
# a window manager, all ended with the script.
apps_start_screen() {
  export WINEPREFIX_OVERRIDE="$KORVIDA_BUILD/apps-prefix"
  export KORVIDA_SCREEN="${screen_width}x${screen_height}x24"
  unset DISPLAY
  source "$apps_dir/../../../scripts/wine-env.sh"
  trap 'finish_session; korvida_stop_wine' EXIT
  korvida_start_display
  korvida_start_window_manager || fail "no window manager on the tall screen"
  korvida_prepare_prefix
}

# Two busy loops, each ending by itself after at most SECONDS; apps_unload ends them sooner.
load_pids=()
apps_load() {
  local i
  for i in 1 2; do
    timeout "$1" sh -c 'while :; do :; done' &
    load_pids+=($!)
    started+=($!)
  done
}
apps_unload() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  load_pids=()
}

# window_geometry X11_ID: sets wx, wy, ww, wh to the window's position and size on the screen.
window_geometry() {
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "wx="$NF} /Absolute upper-left Y/ {print "wy="$NF}
                               /Width:/ {print "ww="$NF} /Height:/ {print "wh="$NF}')"
}

# place X11_ID LEFT TOP WIDTH HEIGHT: until the window manager has put the window there.
place() {
  local i
  for i in $(seq 40); do
    xdotool windowmove "$1" "$2" "$3" windowsize "$1" "$4" "$5"
    sleep 0.3
    window_geometry "$1"
    [ "$wx,$wy,$ww,$wh" = "$2,$3,$4,$5" ] && return 0
  done
  fail "the window did not go to $2,$3 ${4}x$5 (it is at $wx,$wy ${ww}x$wh)"
}

# raw_rgb PNG OUT: the image as raw 8-bit RGB.
raw_rgb() {
  convert "$1" -alpha off -depth 8 "rgb:$2"
}

# Starts a scrolling capture of AREA (left top right bottom) the way a user does; the pointer
# ends over the area's middle, where the wheel scrolls the application.
select_area() {
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  xdotool windowfocus "$main_x11"
  xdotool key ctrl+alt+5
  poll 20 overlay_up || fail "Ctrl+Alt+5: no overlay appeared"
  sleep 0.3
  xdotool mousemove "$1" "$2" mousedown 1
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  xdotool mousemove "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
  poll 20 overlay_down || fail "the overlay stayed open after the drag"
  sleep 0.5
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
}
overlay_up() {
  local window
  for window in $(xdotool search --onlyvisible --name "^Korvida Capture\$" 2>/dev/null || true); do
    [ "$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {print $NF}')" = "$screen_width" ] && return 0
  done
  return 1
}
overlay_down() {
  ! overlay_up
}

# Ctrl+Alt+Enter as it reaches the program under Wine, where a hot key arrives only through a
# window of the same Wine session: with another X program (xterm, Chromium) focused, Wine's own
# tray window gets the keyboard first. On Windows the hot key works from any window.
press_save() {
  local tray
  tray=$(xdotool search --name '^Wine System Tray$' 2>/dev/null | head -n 1 || true)
  [ -z "$tray" ] || xdotool windowfocus "$tray"
  xdotool key ctrl+alt+Return
}

# scroll STEP...: each step N:SECONDS turns the wheel N notches (up when negative), 20 ms apart,
# then waits SECONDS.
scroll() {
  local step notches button
  for step in "$@"; do
    notches=${step%%:*}
    button=5
    if [ "$notches" -lt 0 ]; then button=4 notches=$((-notches)); fi
    [ "$notches" -eq 0 ] || xdotool click --repeat "$notches" --delay 20 "$button"
    sleep "${step##*:}"
  done
}

captures_taken=0
saved_shown() {
  main_shown && case "$(value status)" in Saved*) true ;; *) false ;; esac
}
# expect_reference NAME REFERENCE AREA_WIDTH AREA_HEIGHT LAST_VIEW [HEADER FOOTER]: waits for the
# saved capture and compares it with the reference from its top down to where the last view lies
# in it. With rows fixed at the top and bottom of the view (a web page's header and footer), the
# view's rows between them are looked for, and the reference's last FOOTER rows end the expected
# image. The status line must say nothing more than that it was saved and copied. On a mismatch
# the images stay in $KORVIDA_BUILD/e2e-apps/.
expect_reference() {
  local name=$1 reference=$2 width=$3 height=$4 last=$5 header=${6:-0} footer=${7:-0} at shot kept status
  poll 60 saved_shown || fail "$name: the main window did not come back saying the capture was saved (status \"$(value status)\")"
  status=$(value status)
  captures_taken=$((captures_taken + 1))
  [ "$(new_capture_count)" = "$captures_taken" ] || fail "$name: $(new_capture_count) captures in all, expected $captures_taken"
  shot="$folder/$(value recent)"
  raw_rgb "$reference" "$work/reference.rgb"
  convert "$last" -crop "${width}x$((height - header - footer))+0+$header" +repage "$work/last_body.png"
  raw_rgb "$work/last_body.png" "$work/last.rgb"
  at=$(python3 "$apps_dir/scroll_locate.py" "$width" "$work/reference.rgb" "$work/last.rgb")
  kept="$KORVIDA_BUILD/e2e-apps"
  mkdir -p "$kept"
  cp "$shot" "$kept/$name-saved.png"
  cp "$last" "$kept/$name-last.png"
  cp "$reference" "$kept/$name-reference.png"
  [ "$at" -ge 0 ] || fail "$name: the last view is not part of the reference (status \"$status\"); images kept in $kept"
  convert "$reference" -crop "${width}x$((at + height - header - footer))+0+0" +repage "$work/expected.png"
  if [ "$footer" -gt 0 ]; then
    convert "$work/expected.png" \( "$reference" -gravity south -crop "${width}x${footer}+0+0" +repage \) -append "$work/expected.png"
  fi
  cp "$work/expected.png" "$kept/$name-expected.png"
  if [ -n "$(pixels_differ "$shot" "$work/expected.png")" ] ||
     [ "$(identify -format '%wx%h' "$shot")" != "$(identify -format '%wx%h' "$work/expected.png")" ]; then
    fail "$name: saved $(identify -format '%wx%h' "$shot"), expected $(identify -format '%wx%h' "$work/expected.png") ($(pixels_differ "$shot" "$work/expected.png"); status \"$status\"); images kept in $kept"
  fi
  [ "$status" = "Saved and copied to the clipboard." ] || fail "$name: the image is right, but the status said \"$status\""
  rm -f "$kept/$name-"*.png
  echo "$name: the saved $(identify -format '%wx%h' "$shot") image is the application's own picture of the page"
}

pixels_differ() {
  local count
  count=$(compare -metric AE -alpha off "$1" "$2" null: 2>&1 || true)
  [ "$count" = 0 ] || echo "$count pixels differ"
}
