#!/usr/bin/env bash
# Times what a user waits for, on a 1920x1080 Xvfb screen with openbox managing it (without a
# window manager Wine waits two seconds on every hide): hot key -> selection overlay painted, and
# hot key -> full-screen PNG complete, stage by stage (capture_latency_bench.exe presses the keys
# and watches from inside the Wine session). scrot and maim, peers that run headless, are timed on
# the same screen writing their PNGs, with the file sizes side by side; then one overlay repaint
# while the pointer moves, with the loupe and without it (overlay_bench.exe). The optional argument is
# the milliseconds between two looks of the watcher (default 2; see capture_latency_bench.cpp).
# Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
exe="$KORVIDA_BUILD/bin/korvida-capture.exe"
bin="$KORVIDA_BUILD/bin"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
for peer in scrot maim; do
  command -v $peer >/dev/null || { echo "$peer is missing (apt-get install $peer)" >&2; exit 1; }
done
interval="${1:-2}"
unset DISPLAY
source "$root/scripts/wine-env.sh"
KORVIDA_SCREEN=1920x1080x24 korvida_start_display
korvida_start_window_manager
korvida_prepare_prefix
source "$root/korvida-capture-windows/tests/e2e/session.bash"
trap 'finish_session; korvida_stop_wine' EXIT
runs=15

now_us() { echo $(($(date +%s%N) / 1000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%8.1f ms", v[int((NR + 1) / 2)] / 1000 }'; }

start_program
find_capture_folder
mkdir -p "$folder"
# Timed from inside the Wine session: polling from the X side with xdotool and xwininfo costs tens
# of milliseconds per look, more than the stages being measured.
xdotool windowfocus "$main_x11"
wine "$KORVIDA_BUILD/bin/capture_latency_bench.exe" "$(probe folder)" "$interval" </dev/null | tee "$work/latency.txt"
png_bytes=$(stat -c %s "$folder/$(new_captures | tail -n 1)")
# A repaint of the overlay while the pointer moves, with the loupe beside one without it.
wine "$KORVIDA_BUILD/bin/overlay_bench.exe" </dev/null | tee "$work/overlay.txt"

# The peers take turns, so that a slow moment of the machine falls on both.
for i in $(seq $runs); do
  rm -f "$work/scrot.png" "$work/maim.png"
  start=$(now_us)
  scrot -o "$work/scrot.png"
  echo $(($(now_us) - start)) >>"$work/scrot.txt"
  start=$(now_us)
  maim "$work/maim.png"
  echo $(($(now_us) - start)) >>"$work/maim.txt"
done

printf "%-58s median %s\n" "scrot, whole run to its PNG (peer)" "$(median <"$work/scrot.txt")"
printf "%-58s median %s\n" "maim, whole run to its PNG (peer)" "$(median <"$work/maim.txt")"
bytes="korvida-capture $png_bytes, scrot $(stat -c %s "$work/scrot.png"), maim $(stat -c %s "$work/maim.png")"
echo "PNG bytes: $bytes"

# stage NAME: the median of that stage, in milliseconds, from the benchmark's table.
stage() {
  grep -F "  $1 " "$work/latency.txt" | head -n 1 | awk '{ for (i = 1; i <= NF; i++) if ($i == "ms") { print $(i - 1); exit } }'
}
loupe=$(sed -n 's/^ *ratio with \/ without: \([0-9.]*\).*/\1/p' "$work/overlay.txt")
echo
"$root/scripts/result_line" "medians of $runs, looking every $interval ms: hot key to the overlay's label on screen \
$(stage "overlay painted (label on screen)") ms, to the full-screen PNG complete $(stage "PNG complete") ms; overlay \
repaint with the loupe $loupe x one without; scrot's whole run $(median <"$work/scrot.txt" | xargs), maim's \
$(median <"$work/maim.txt" | xargs); PNG bytes $bytes" '`korvida-capture-windows/bench/capture_latency_bench.sh`'
