#!/usr/bin/env bash
# Times whole-screen grabs and surface construction at 1920x1080 and 3840x2160: for each size an
# Xvfb screen of that size is started, grab_bench.exe runs under Wine, and ImageMagick's `import`
# reads the same X screen as a peer. Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
bench="$KORVIDA_BUILD/bin/grab_bench.exe"
[ -f "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
source "$root/scripts/wine-env.sh"
trap 'korvida_stop_wine; rm -f "${out:-}"' EXIT

out=$(mktemp)
for size in 1920x1080 3840x2160; do
  echo "== Xvfb screen $size"
  unset DISPLAY KORVIDA_XVFB_PID
  KORVIDA_SCREEN="${size}x24" korvida_start_display
  korvida_prepare_prefix
  wine "$bench" </dev/null | tee -a "$out"
  # Peer: ImageMagick reading the same X screen into raw RGB (no encoding), median of 5.
  for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    import -window root -depth 8 rgb:/dev/null
    echo $(( ($(date +%s%N) - start) / 1000 ))
  done | sort -n | sed -n 3p | awk -v s="$size" '{ printf "%-40s %s  median %8.2f ms\n", "ImageMagick import -window root (peer)", s, $1 / 1000 }' |
    tee -a "$out"
  korvida_stop_wine
done

# The median lines as one result: "WHAT W x H median M ms" each, the minimum left out.
echo
"$root/scripts/result_line" "$(grep ' median ' "$out" | sed -E 's/^ +//; s/ +min +[0-9.]+ ms//; s/ +/ /g' | paste -sd ';' | sed 's/;/; /g')" \
  '`korvida-capture-windows/bench/grab_bench.sh`'
