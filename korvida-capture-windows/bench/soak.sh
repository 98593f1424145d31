#!/usr/bin/env bash
# The long soak: many captures in a row through the real program on a 1920x1080 Xvfb screen with
# openbox, sampling its GDI and USER objects, windows, kernel handles and private bytes after each
# (tests/e2e/soak.sh does the work; CTest runs a short run of it as e2e.soak).
# Usage: korvida-capture-windows/bench/soak.sh [CAPTURES]   (default 1000)
# Build first: cmake --preset windows && cmake --build --preset windows
# The samples are kept in $KORVIDA_BUILD/soak.csv (capture, mode, seconds, gdi, user, windows,
# handles, private bytes).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
captures=${1:-1000}
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
bin="$KORVIDA_BUILD/bin"
for file in korvida-capture.exe resource_probe.exe fault_probe.exe changing_window.exe; do
  [ -f "$bin/$file" ] || { echo "build first: $bin/$file is missing" >&2; exit 1; }
done
unset DISPLAY
source "$root/scripts/wine-env.sh"
trap korvida_stop_wine EXIT
KORVIDA_SCREEN=1920x1080x24 korvida_start_display
korvida_start_window_manager
korvida_prepare_prefix
out="$KORVIDA_BUILD/soak.txt"
KORVIDA_SOAK_CSV="$KORVIDA_BUILD/soak.csv" \
  bash "$root/korvida-capture-windows/tests/e2e/soak.sh" "$bin/korvida-capture.exe" "$bin" "$captures" | tee "$out"

# One result: the pace, the objects at the last sample (from the CSV) and the private bytes' growth.
last=$(tail -n 1 "$KORVIDA_BUILD/soak.csv" | awk -F, '{ printf "GDI objects %s, USER objects %s, kernel handles %s", $4, $5, $7 }')
echo
"$root/scripts/result_line" "$(grep ' captures per minute' "$out"); after the last capture $last; $(grep '^private bytes: ' "$out")" \
  '`korvida-capture-windows/bench/soak.sh'" $captures"'`'
