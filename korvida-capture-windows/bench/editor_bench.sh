#!/usr/bin/env bash
# Times the editor's response (editor_bench.exe under Wine, with a window manager, as the program
# runs): on a 3840x2160 capture with 20 marks, release-to-repaint beside one render and a paint
# during a drag at 100 % and 400 % beside one bare StretchDIBits of the visible part; on a
# 1000x20000 capture, a wheel notch of scrolling beside the same floor.
# Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
bench="$KORVIDA_BUILD/bin/editor_bench.exe"
[ -f "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
unset DISPLAY
source "$root/scripts/wine-env.sh"
trap 'korvida_stop_wine' EXIT
korvida_start_display
korvida_start_window_manager
korvida_prepare_prefix
wine "$bench" </dev/null
