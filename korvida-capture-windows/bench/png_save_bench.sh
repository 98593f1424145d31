#!/usr/bin/env bash
# Times saving screen-sized captures as PNG (png_save_bench.exe under Wine: the program's own save
# path and the encoding alone) and, in the same run, ImageMagick's convert writing the same pixels
# as PNG with its default settings, which includes its process start and reading the raw file.
# Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
bench="$KORVIDA_BUILD/bin/png_save_bench.exe"
[ -f "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
unset DISPLAY
source "$root/scripts/wine-env.sh"
work=$(mktemp -d)
trap 'korvida_stop_wine; rm -rf "$work"' EXIT
korvida_start_display
korvida_prepare_prefix

wine "$bench" "$(winepath -w "$work")" </dev/null >"$work/bench.log" 2>&1 || { cat "$work/bench.log"; exit 1; }
cat "$work/bench.log"

for raw in "$work"/screen-*.rgba; do
  size=$(basename "$raw" .rgba); size=${size#screen-}
  for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    /usr/bin/convert -size "$size" -depth 8 "rgba:$raw" "png:$work/magick.png"
    echo $(( ($(date +%s%N) - start) / 1000 ))
  done | sort -n | sed -n 3p >"$work/median"
  awk -v s="${size/x/ x }" -v b="$(stat -c %s "$work/magick.png")" \
    '{ printf "%-44s %-13s median %8.1f ms  %25d bytes\n", "ImageMagick convert rgba: to PNG (peer)", s, $1 / 1000, b }' "$work/median"
  /usr/bin/identify -format "  ImageMagick wrote %[channels] %[bit-depth]-bit, WIC writes rgba 8-bit\n" "$work/magick.png"
done
