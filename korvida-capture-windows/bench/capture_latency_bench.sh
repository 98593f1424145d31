#!/usr/bin/env bash
# Times what a user waits for, on a 1920x1080 Xvfb screen with openbox managing it (without a
# window manager Wine waits two seconds on every hide): hot key -> selection overlay on the screen,
# and hot key -> full-screen PNG complete in the capture folder (the program writes a temporary
# file and renames it, so a listed .png is whole). Medians of 7 runs each; scrot, a peer that runs
# headless, timed on the same screen writing its PNG, with the file sizes side by side.
# Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
exe="$KORVIDA_BUILD/bin/korvida-capture.exe"
bin="$KORVIDA_BUILD/bin"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
command -v scrot >/dev/null || { echo "scrot is missing (apt-get install scrot)" >&2; exit 1; }
unset DISPLAY
source "$root/scripts/wine-env.sh"
KORVIDA_SCREEN=1920x1080x24 korvida_start_display
korvida_start_window_manager
korvida_prepare_prefix
source "$root/korvida-capture-windows/tests/e2e/session.bash"
trap 'finish_session; korvida_stop_wine' EXIT
runs=7

now_us() { echo $(($(date +%s%N) / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%8.1f ms", v[int((NR + 1) / 2)] / 1000 }'; }

overlay_x11() {
  local window
  for window in $(xdotool search --onlyvisible --name '^Korvida Capture$' 2>/dev/null || true); do
    [ "$(xwininfo -id "$window" | awk '/Width:/ {print $NF}')" = 1920 ] && { echo "$window"; return 0; }
  done
  return 1
}

start_program
find_capture_folder
xdotool mousemove 960 540

for i in $(seq $runs); do
  xdotool windowfocus "$main_x11"
  start=$(now_us)
  xdotool key --delay 0 ctrl+alt+4
  until window=$(overlay_x11); do :; done
  echo $(($(now_us) - start)) >>"$work/overlay.txt"
  xdotool windowfocus "$window" key Escape
  poll 20 main_shown
done

for i in $(seq $runs); do
  before=$(new_capture_count)
  xdotool windowfocus "$main_x11"
  start=$(now_us)
  xdotool key --delay 0 ctrl+alt+3
  until [ "$(new_capture_count)" -gt "$before" ]; do sleep 0.002; done
  echo $(($(now_us) - start)) >>"$work/full.txt"
  poll 30 saved_and_shown
done
png_bytes=$(stat -c %s "$folder/$(new_captures | tail -n 1)")

for i in $(seq $runs); do
  rm -f "$work/scrot.png"
  start=$(now_us)
  scrot -o "$work/scrot.png"
  echo $(($(now_us) - start)) >>"$work/scrot.txt"
done

printf "%-58s median %s\n" "hot key -> overlay visible" "$(median <"$work/overlay.txt")"
printf "%-58s median %s\n" "hot key -> full-screen PNG complete (180 ms delay included)" "$(median <"$work/full.txt")"
printf "%-58s median %s\n" "scrot, whole run to its PNG (peer)" "$(median <"$work/scrot.txt")"
echo "PNG bytes: korvida-capture $png_bytes, scrot $(stat -c %s "$work/scrot.png")"
