#!/usr/bin/env bash
# Scrolling capture of a terminal's scrollback, as a user takes one under load: xterm (a Debian
# package, not a Wine program) holding 250 numbered lines, scrolled back to the top, captured while
# the wheel scrolls down in steady and brisk notches with a pause and a step back up. The saved PNG
# must be exactly what xterm itself shows when made tall enough for every line. Arguments:
# korvida-capture.exe, the bin folder, and optionally how many times to take the journey.
[ -n "${KORVIDA_APPS_PINNED:-}" ] || exec env KORVIDA_APPS_PINNED=1 taskset -c "$(python3 -c \
  'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')" bash "$0" "$@"
set -euo pipefail
exe=$1
bin=$2
repeats=${3:-1}
source "$(dirname "$0")/apps.bash"
apps_start_screen

python3 - "$work/lines.txt" <<'PY'
import random, sys
words = "amber basalt cobalt dune ember fjord garnet harbor iris jade kelp lagoon".split()
pick = random.Random(5)
with open(sys.argv[1], "w") as out:
    for i in range(1, 251):
        out.write("%03d %s\n" % (i, " ".join(pick.choice(words) for _ in range(pick.randint(2, 11)))))
    # The cursor hidden, so that no block stands below the last line.
    out.write("\033[?25l")
PY

start_program
find_capture_folder
mkdir -p "$folder"

left=40
top=60
# Tall enough for every line: the reference, then the journey's size, which pushes the top lines
# into the scrollback.
start xterm xterm -geometry 90x256+$left+$top -sl 1000 -title scrollback -e sh -c "cat '$work/lines.txt'; sleep 600"
term=""
find_term() {
  term=$(xdotool search --onlyvisible --name '^scrollback$' 2>/dev/null | head -n 1 || true)
  [ -n "$term" ]
}
poll 30 find_term || fail "xterm did not appear"
sleep 1
window_geometry "$term"
tall_height=$wh
# Inside xterm's two-pixel border.
area=($((wx + 2)) $((wy + 2)) $((wx + ww - 2)) 0)
area_width=$((area[2] - area[0]))
import -window root -crop "${area_width}x$((tall_height - 4))+${area[0]}+${area[1]}" +repage "$work/reference.png"
xdotool windowsize "$term" "$ww" 560
sleep 1
window_geometry "$term"
area[3]=$((wy + wh - 2))
area_height=$((area[3] - area[1]))

for round in $(seq "$repeats"); do
  xdotool windowraise "$term"
  xdotool mousemove $((area[0] + 200)) $((area[1] + 200)) click --repeat 80 --delay 5 4
  sleep 1
  select_area "${area[@]}"
  apps_load 120
  scroll 1:0.5 1:0.5 1:0.6 3:0.45 2:0.45 1:0.2 1:0.2 0:1.5 -1:0.5 4:0.5 2:0.5 1:0.45 1:0.45 3:0.6
  apps_unload
  sleep 1
  import -window root -crop "${area_width}x${area_height}+${area[0]}+${area[1]}" +repage "$work/last.png"
  press_save
  expect_reference "xterm-$round" "$work/reference.png" "$area_width" "$area_height" "$work/last.png"
done
echo PASS
