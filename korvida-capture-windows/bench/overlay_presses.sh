#!/usr/bin/env bash
# Whether the just-shown selection overlay gets every press and every Escape while the CPU is
# contended: Xvfb, openbox, wineserver and the program all run on two cores (taskset), each of
# which also runs a busy loop that ends by itself (timeout). Each round is what a user does:
# Ctrl+Alt+4, a press and a move (the overlay must frame the rectangle from the press point), then
# Escape without a click or any focus given by hand (the overlay must close).
# Usage: korvida-capture-windows/bench/overlay_presses.sh [DRAGS] [CORES]   (default 300 on 0,1)
# Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
drags=${1:-300}
cores=${2:-0,1}
# Everything started from here on, Wine included, inherits the two cores.
[ -n "${KORVIDA_PINNED:-}" ] || exec env KORVIDA_PINNED=1 taskset -c "$cores" bash "$0" "$drags" "$cores"
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
exe="$KORVIDA_BUILD/bin/korvida-capture.exe"
bin="$KORVIDA_BUILD/bin"
[ -f "$exe" ] || { echo "build first: $exe is missing" >&2; exit 1; }
unset DISPLAY
source "$root/scripts/wine-env.sh"
KORVIDA_SCREEN=1920x1080x24 korvida_start_display
korvida_start_window_manager
korvida_prepare_prefix
source "$root/korvida-capture-windows/tests/e2e/session.bash"
source "$root/korvida-capture-windows/tests/e2e/overlay.bash"
trap 'finish_session; korvida_stop_wine' EXIT
frame_outer=0,105,112

start_program
find_capture_folder
# A generous bound: a round takes one to three seconds even on a contended machine.
busy_seconds=$((drags * 4 + 60))
for core in ${cores//,/ }; do
  start "busy$core" timeout "$busy_seconds" taskset -c "$core" bash -c 'while :; do :; done'
done

lost_presses=0 lost_escapes=0
began=$SECONDS
for i in $(seq "$drags"); do
  x=$((200 + i % 300)) y=$((150 + i % 200))
  open_overlay ctrl+alt+4 "$x" "$y"
  xdotool mousedown 1 mousemove $((x + 120)) $((y + 80))
  if ! poll 10 screen_shows "$x" "$y" "$frame_outer"; then
    lost_presses=$((lost_presses + 1))
    echo "drag $i: no frame from the press point at $x,$y"
  fi
  press_escape
  xdotool mouseup 1
  if ! poll 10 overlay_gone; then
    lost_escapes=$((lost_escapes + 1))
    echo "drag $i: Escape did not close the overlay"
    xdotool click 3
    poll 20 overlay_gone || fail "drag $i: neither Escape nor the right button closed the overlay"
  fi
  poll 20 main_shown || fail "drag $i: the main window did not come back"
done
[ "$(new_capture_count)" = 0 ] || fail "a cancelled drag saved a capture: $(new_captures | tr '\n' ' ')"
"$root/scripts/result_line" "$drags drags in $((SECONDS - began)) s on cores $cores with a busy loop on each:\
 $lost_presses presses lost, $lost_escapes Escapes lost" "korvida-capture-windows/bench/overlay_presses.sh $drags $cores"
[ "$lost_presses" = 0 ] && [ "$lost_escapes" = 0 ] || fail "the overlay missed presses or Escapes"
echo "PASS"
