#!/usr/bin/env bash
# Times what a user waits for, on a 1920x1080 Xvfb screen with openbox managing it (without a
# window manager Wine waits two seconds on every hide): hot key -> selection overlay painted, and
# hot key -> full-screen PNG complete, stage by stage (capture_latency_bench.exe presses the keys
# and watches from inside the Wine session). scrot, a peer that runs headless, is timed on the
# same screen writing its PNG, with the file sizes side by side.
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

start_program
find_capture_folder
mkdir -p "$folder"
# Timed from inside the Wine session: polling from the X side with xdotool and xwininfo costs tens
# of milliseconds per look, more than the stages being measured.
xdotool windowfocus "$main_x11"
wine "$KORVIDA_BUILD/bin/capture_latency_bench.exe" "$(probe folder)" </dev/null
png_bytes=$(stat -c %s "$folder/$(new_captures | tail -n 1)")

for i in $(seq $runs); do
  rm -f "$work/scrot.png"
  start=$(now_us)
  scrot -o "$work/scrot.png"
  echo $(($(now_us) - start)) >>"$work/scrot.txt"
done

printf "%-58s median %s\n" "scrot, whole run to its PNG (peer)" "$(median <"$work/scrot.txt")"
echo "PNG bytes: korvida-capture $png_bytes, scrot $(stat -c %s "$work/scrot.png")"
