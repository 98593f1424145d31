#!/usr/bin/env bash
# Scrolling capture of a long web page in Chromium (a window under Xvfb, not headless) with a
# fixed header and footer, under load, with Chromium's smooth scrolling on and off: steady and
# brisk wheel notches, a pause and a step back up. The saved PNG must be exactly what Chromium
# itself shows of the page in the same window made tall enough for all of it: the header once,
# the body, the footer once. Arguments: korvida-capture.exe, the bin folder, and optionally how
# many times to take each journey.
[ -n "${KORVIDA_APPS_PINNED:-}" ] || exec env KORVIDA_APPS_PINNED=1 taskset -c "$(python3 -c \
  'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')" bash "$0" "$@"
set -euo pipefail
exe=$1
bin=$2
repeats=${3:-1}
source "$(dirname "$0")/apps.bash"
apps_start_screen

header=48
footer=36
lines=180
line_height=20
python3 - "$work/page.html" "$header" "$footer" "$lines" "$line_height" <<'PY'
import random, sys
path, header, footer, lines, line_height = sys.argv[1], *map(int, sys.argv[2:])
words = "meadow quartz river saffron timber umber violet willow yarrow zephyr".split()
pick = random.Random(3)
body = "\n".join("<p>%03d %s</p>" % (i, " ".join(pick.choice(words) for _ in range(pick.randint(2, 9))))
                 for i in range(1, lines + 1))
open(path, "w").write(f"""<!doctype html><html><head><meta charset="utf-8"><title>long page</title><style>
html, body {{ margin: 0; background: #fbfaf6; font: 15px/{line_height}px sans-serif; color: #202428; }}
header, footer {{ position: fixed; left: 0; right: 0; color: #fff; padding-left: 12px; }}
header {{ top: 0; height: {header}px; line-height: {header}px; background: #1d4e63; }}
footer {{ bottom: 0; height: {footer}px; line-height: {footer}px; background: #5b3b52; }}
main {{ padding: {header}px 0 {footer}px 12px; }}
p {{ margin: 0; height: {line_height}px; }}
p:nth-child(7n) {{ background: #e9efe3; }}
</style></head><body><header>Fixed header</header><main>{body}</main><footer>Fixed footer</footer></body></html>""")
PY

start_program
find_capture_folder
mkdir -p "$folder"

left=40
top=60
width=820
height=620
page_height=$((header + lines * line_height + footer))
# The page's viewport without the scroll bar at its right.
scrollbar=16

# chromium_journey NAME SMOOTH-FLAG: a fresh Chromium window on the page; the reference first (the
# window made as tall as the page), then the journey at its usual size.
chromium_journey() {
  local name=$1 flag=$2 profile window round
  profile=$(mktemp -d)
  local sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  start chromium chromium "${sandbox[@]}" --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --test-type --user-data-dir="$profile" "$flag" \
    --window-position=$left,$top --window-size=$width,$height --app="file://$work/page.html"
  local chromium_pid=$last_pid
  window=""
  find_page() {
    window=$(xdotool search --onlyvisible --name '^long page$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ]
  }
  poll 60 find_page || fail "$name: Chromium showed no window"
  place "$window" "$left" "$top" "$width" "$page_height"
  sleep 2
  local area=($left $top $((left + width - scrollbar)) 0)
  local area_width=$((area[2] - area[0]))
  import -window root -crop "${area_width}x${page_height}+$left+$top" +repage "$work/reference.png"
  place "$window" "$left" "$top" "$width" "$height"
  sleep 1
  area[3]=$((top + height))
  for round in $(seq "$repeats"); do
    xdotool mousemove $((left + 300)) $((top + 300)) click --repeat 40 --delay 5 4
    sleep 1
    select_area "${area[@]}"
    apps_load 120
    scroll 1:0.5 1:0.6 1:0.5 3:0.45 2:0.45 1:0.2 1:0.2 0:1.5 -1:0.5 4:0.5 2:0.5 1:0.45 3:0.6
    apps_unload
    sleep 1.5
    import -window root -crop "${area_width}x${height}+$left+$top" +repage "$work/last.png"
    press_save
    expect_reference "$name-$round" "$work/reference.png" "$area_width" "$height" "$work/last.png" "$header" "$footer"
  done
  kill "$chromium_pid" 2>/dev/null || true
  sleep 1
  rm -rf "$profile"
}

chromium_journey chromium-smooth --enable-smooth-scrolling
chromium_journey chromium-not-smooth --disable-smooth-scrolling
echo PASS
