#!/usr/bin/env bash
# Times the editor's response (editor_bench.exe under Wine, with a window manager, as the program
# runs): on a 3840x2160 capture with 20 marks, release-to-repaint beside one render and a move
# during a drag at 100 % and 400 % beside one bare StretchDIBits of the visible part; on a
# 1000x20000 capture, a wheel notch of scrolling beside the same floor. The scrolling runs a second
# time with Wine's theme switched off in the prefix (and on again after): Wine draws a themed
# scroll bar slowly, and the second run shows what the editor's own share is.
# Xvfb, openbox, wineserver and the bench share two cores (taskset): by default the last two this
# shell may use, or those KORVIDA_BENCH_CPUS names (such as 2,3).
# Ends with a result line for docs/measurements.md.
# Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cores=${KORVIDA_BENCH_CPUS:-$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')}
# Everything started from here on, Wine included, inherits the two cores.
[ -n "${KORVIDA_PINNED:-}" ] || exec env KORVIDA_PINNED=1 taskset -c "$cores" bash "$0" "$@"
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
bench="$KORVIDA_BUILD/bin/editor_bench.exe"
[ -f "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
unset DISPLAY
source "$root/scripts/wine-env.sh"
theme_key='HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager'
theme() { wine reg add "$theme_key" /v ThemeActive /d "$1" /f >/dev/null 2>&1; }
out=$(mktemp)
trap 'theme 1; korvida_stop_wine; rm -f "$out"' EXIT
korvida_start_display
korvida_start_window_manager
korvida_prepare_prefix
wine "$bench" </dev/null | tee "$out"
echo "== Wine's theme off"
theme 0
wine "$bench" scrolling </dev/null | tee -a "$out"
theme 1
figures=$(grep '^result: ' "$out" | head -n 1 | cut -c9-)
unthemed=$(grep '^result: ' "$out" | sed -n 2p | cut -c9-)
echo
"$root/scripts/result_line" "two cores ($cores), medians of $((5 * 21)): $figures; with Wine's theme off, $unthemed" \
  '`korvida-capture-windows/bench/editor_bench.sh`'
