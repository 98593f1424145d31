#!/usr/bin/env bash
# Our PNG encoder against the platform's (WIC's PNG encoder under Wine) on rendered screenshots:
# text, UI, photo, gradient and desktop at 1920x1080 and 3840x2160 (korvida-capture/bench/
# png_corpus.py, kept in build/png-corpus-<seed>), taking turns in every round; prints medians,
# sizes, the ratios over each size's set, a memcpy of each image and the whole capture save.
# Build first: cmake --preset windows && cmake --build --preset windows
# Usage: png_save_bench.sh [rounds] [seed]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-7}
seed=${2:-1}
export KORVIDA_BUILD="${KORVIDA_BUILD:-$root/build/windows}"
export KORVIDA_PRIVATE_HOME=1
bench="$KORVIDA_BUILD/bin/png_save_bench.exe"
[ -f "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
corpus="$root/build/png-corpus-$seed"
if [ ! -f "$corpus/photo-3840x2160.rgba" ]; then
  echo "rendering the screenshots into $corpus"
  /usr/bin/python3 "$root/korvida-capture/bench/png_corpus.py" "$corpus" "$seed"
fi
unset DISPLAY
source "$root/scripts/wine-env.sh"
trap 'korvida_stop_wine; rm -f "${out:-}"' EXIT
out=$(mktemp)
korvida_start_display
korvida_prepare_prefix
wine "$bench" "$(winepath -w "$corpus")" "$rounds" </dev/null | tee "$out"

# One result: each set's line (ours ms, the platform's ms, the ratio, ours B, the platform's B, the ratio).
sets=$(awk '/^  the set/ { printf "%s%s ms against %s ms (%s x) for %s B against %s B (%s x)", sep, $3, $4, $5, $6, $7, $8; sep = "; " }' "$out")
echo
"$root/scripts/result_line" "medians of $rounds alternating rounds under Wine, ours against the platform's encoder, the sets by size: $sets" \
  '`korvida-capture-windows/bench/png_save_bench.sh'" $rounds $seed"'`'
