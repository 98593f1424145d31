#!/usr/bin/env bash
# Scrolling capture, as a user takes one: Ctrl+Alt+5, a drag over a long page with a fixed header
# and footer (second_programs/scrolling_page.cpp), mouse-wheel scrolling with pauses longer than the
# sampling interval, then Ctrl+Alt+Enter: the one tall PNG equals the page (header once, the body
# down to the lowest view, footer once), with uneven steps, a pause and a little scrolling back;
# Ctrl+Alt+4 meanwhile does nothing. Ctrl+Alt+Esc saves nothing; Ctrl+Alt+Enter right after the
# selection saves the first view; with Ctrl+Alt+Enter held by another program the capture does
# not start and says so; after every end Ctrl+Alt+Enter and Ctrl+Alt+Esc are free again.
# Prints, for a page of 10,000 body rows: frames sampled, rows appended, time from Ctrl+Alt+Enter
# to the PNG on disk, and the program's peak memory against the size of the image.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"

read -r screen_width screen_height < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
page_width=600
page_height=600
header=40
footer=30
body=10000
view_body=$((page_height - header - footer))
# Left of the main window, which comes back in the middle of the screen after every capture.
page_left=40
page_top=$(((screen_height - page_height) / 2))

page() {
  wine "$bin/scrolling_page.exe" "$@" </dev/null 2>/dev/null
}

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

pixels_differ() {
  local count
  count=$(compare -metric AE -alpha off "$1" "$2" null: 2>&1 || true)
  [ "$count" = 0 ] || echo "$count pixels differ"
}

# The body row at the top of the page's view now, and the lowest it has been since mark_scroll.
scroll_now() {
  sed -n 's/^scroll //p' "$work/page.out" | tail -n 1 | grep . || echo 0
}
mark_scroll() {
  scroll_lines=$(grep -c '^scroll ' "$work/page.out" || true)
  lowest=$(scroll_now)
}
lowest_since_mark() {
  { echo "$lowest"; sed -n 's/^scroll //p' "$work/page.out" | tail -n +$((scroll_lines + 1)); } | sort -n | tail -n 1
}

# expected_page TOP_ROW FILE: what stitching the views from body row TOP_ROW down to the lowest
# view gives: the header, body rows TOP_ROW .. lowest + view, the footer.
expected_page() {
  local last=$(($(lowest_since_mark) + view_body))
  convert \( "$work/page.png" -crop "${page_width}x${header}+0+0" +repage \) \
    \( "$work/page.png" -crop "${page_width}x$((last - $1))+0+$((header + $1))" +repage \) \
    \( "$work/page.png" -crop "${page_width}x${footer}+0+$((header + body))" +repage \) \
    -append "$2"
}

# Raises the page's window; true once the screen shows exactly its view (the page may still be
# taking the last wheel notches, so the view is read again every time).
page_on_top() {
  mark_scroll
  expected_page "$lowest" "$work/expected_view.png"
  xdotool search --name '^Scrolling page$' windowraise >/dev/null 2>&1 || true
  sleep 0.3
  import -window root -crop "${page_width}x${page_height}+${page_left}+${page_top}" +repage "$work/view.png"
  [ -z "$(pixels_differ "$work/view.png" "$work/expected_view.png")" ]
}

# Starts a scrolling capture of the page's window as a user does, once the page is on top of
# whatever the last capture opened.
select_page() {
  poll 20 page_on_top || fail "the page is not fully visible on the screen"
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
}

# wheel NOTCHES: scrolls the page (positive: down), then waits out a sampling tick.
wheel() {
  local button=5 count=$1
  if [ "$count" -lt 0 ]; then button=4 count=$((-count)); fi
  xdotool mousemove $((page_left + 300)) $((page_top + 300)) click --repeat "$count" --delay 5 "$button"
  sleep 0.7
}

keys_free() {
  [ "$(page free)" = free ]
}

captures_so_far=0
# expect_capture NAME: one more PNG, the main window back; $shot is its path.
expect_capture() {
  poll 60 saved_and_shown || fail "$1: the main window did not come back saying the capture was saved (status \"$(value status)\")"
  captures_so_far=$((captures_so_far + 1))
  [ "$(new_capture_count)" = "$captures_so_far" ] || fail "$1: $(new_capture_count) captures in all, expected $captures_so_far"
  shot="$folder/$(value recent)"
  [ -f "$shot" ] || fail "$1: the recent list's first entry \"$(value recent)\" is not a file in $folder"
  keys_free || fail "$1: Ctrl+Alt+Enter or Ctrl+Alt+Esc is still taken after the save"
}
expect_page() {
  expected_page "$2" "$work/expected.png"
  [ "$(identify -format '%wx%h' "$shot")" = "$(identify -format '%wx%h' "$work/expected.png")" ] ||
    fail "$1: saved $(identify -format '%wx%h' "$shot"), the page down to the lowest view is $(identify -format '%wx%h' "$work/expected.png")"
  local difference
  difference=$(pixels_differ "$shot" "$work/expected.png")
  [ -z "$difference" ] || fail "$1: the saved image is not the page: $difference"
}

start page wine "$bin/scrolling_page.exe" show "$page_left" "$page_top" "$page_width" "$page_height" "$body" \
  "$(winepath -w "$work/page.rgba")"
poll 30 said page shown || fail "the page window did not appear"
convert -size "${page_width}x$((header + body + footer))" -depth 8 rgba:"$work/page.rgba" -alpha off "$work/page.png"
start_program
mkdir -p "$(winepath -u "$(probe folder)")"
find_capture_folder
# The program's Linux process is the one of its processes with the most memory (the others are
# Wine's launchers).
memory_kb() {
  for pid in $(pgrep -f 'korvida-capture.exe'); do awk "/$1/ {print \$2}" "/proc/$pid/status" 2>/dev/null || true; done |
    sort -n | tail -n 1
}
before_kb=$(memory_kb VmRSS)

# 1. The whole page, 10,000 body rows, in uneven steps with a pause and a little scrolling back;
#    Ctrl+Alt+4 on the way starts nothing.
select_page
began=$(date +%s.%N)
for notches in 8 3 1 8 8 -2 -1 5 8; do wheel "$notches"; done
sleep 1.5
xdotool key ctrl+alt+4
sleep 0.6
overlay_gone || fail "Ctrl+Alt+4 opened the overlay during the scrolling capture"
until [ "$(scroll_now)" -ge $((body - view_body)) ]; do wheel 8; done
xdotool key ctrl+alt+Return
pressed=$(date +%s.%N)
poll 60 at_least_one_new_capture || fail "no PNG after Ctrl+Alt+Enter"
on_disk=$(date +%s.%N)
expect_capture "the whole page"
expect_page "the whole page" 0
height=$(identify -format '%h' "$shot")
peak_kb=$(memory_kb VmHWM)
awk -v began="$began" -v pressed="$pressed" -v on_disk="$on_disk" -v rows=$((height - page_height)) -v first="$page_height" \
  'BEGIN { printf "whole page: about %d frames sampled (one per 400 ms), %d rows appended to the first frame of %d\n", (pressed - began) / 0.4, rows, first;
           printf "whole page: %.1f s from Ctrl+Alt+Enter to the PNG on disk (polled every 0.1 s)\n", on_disk - pressed }'
echo "whole page: peak memory ${peak_kb:-?} KiB (${before_kb:-?} KiB before the capture) for a ${page_width} x ${height} image of $((page_width * height * 4 / 1024)) KiB"

# 2. Ctrl+Alt+Esc: nothing saved, the main window back, the keys free.
wheel -50
select_page
wheel 4
xdotool key ctrl+alt+Escape
poll 20 main_shown || fail "Ctrl+Alt+Esc: the main window did not come back"
sleep 1
[ "$(new_capture_count)" = "$captures_so_far" ] || fail "Ctrl+Alt+Esc saved a capture"
keys_free || fail "Ctrl+Alt+Esc: Ctrl+Alt+Enter or Ctrl+Alt+Esc is still taken"
echo "Ctrl+Alt+Esc: nothing saved, main window back"

# 3. Ctrl+Alt+Enter right after the selection saves the view as it is.
select_page
xdotool key ctrl+alt+Return
expect_capture "save right after the selection"
expect_page "save right after the selection" "$(scroll_now)"
echo "Ctrl+Alt+Enter right after the selection: the first view alone"

# 4. Another program holding Ctrl+Alt+Enter: the capture does not start and says why.
start holder wine "$bin/scrolling_page.exe" hold
holder_pid=$last_pid
poll 30 said holder held || fail "the helper could not take Ctrl+Alt+Enter: $(cat "$work/holder.out")"
select_page
box=$(page answer)
[ "$box" = "box Ctrl+Alt+Enter is in use. Release that shortcut and try again." ] || fail "the message was \"$box\""
poll 20 main_shown || fail "the main window did not come back after the message"
sleep 1
[ "$(new_capture_count)" = "$captures_so_far" ] || fail "a capture was saved while Ctrl+Alt+Enter was taken"
kill "$holder_pid"
echo "Ctrl+Alt+Enter held elsewhere: the message, nothing saved"
echo "PASS"
