#!/usr/bin/env bash
# What settling costs per sample at 1920x1080 and 3840x2160 (an Xvfb screen of each size), and
# Ctrl+Alt+Enter to the PNG on disk for a capture of 10,000 rows at 1920 wide, under Wine, on two
# cores. Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
bench="$KORVIDA_BUILD/bin/scroll_bench.exe"
[ -f "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
cores=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')
source "$root/scripts/wine-env.sh"
trap 'korvida_stop_wine; rm -f "${out:-}"' EXIT
out=$(mktemp)

tall=tall
for size in 1920x1080 3840x2160; do
  echo "== Xvfb screen $size"
  unset DISPLAY KORVIDA_XVFB_PID
  KORVIDA_SCREEN="${size}x24" korvida_start_display
  korvida_prepare_prefix
  taskset -c "$cores" wine "$bench" $tall </dev/null | tee -a "$out"
  tall=
  korvida_stop_wine
done

# The median lines as one result: "WHAT W x H median M ms" each, the minimum left out.
echo
"$root/scripts/result_line" "$(grep ' median ' "$out" | sed -E 's/^ +//; s/ +min +[0-9.]+ ms//; s/ +/ /g' | paste -sd ';' | sed 's/;/; /g')" \
  '`korvida-capture-windows/bench/scroll_bench.sh`'
