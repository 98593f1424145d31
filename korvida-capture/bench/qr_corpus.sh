#!/usr/bin/env bash
# Compares our QR reader with ZXing-C++ and zbar (whichever were found at build time) on a
# generated corpus of screenshot-like 1920x1080 images: clean, small modules, scaled, blurred, JPEG,
# tilted, busy backgrounds, several codes, light on dark, large versions, grey-on-grey codes at
# contrast ratios 1.5, 1.3 and 1.2 to 1, washed-out pages, and negatives without any code (text,
# grids, checkers, finder-like shapes). All readers read the same images in one process, taking
# turns for several rounds; prints decode rates, wrong texts and median times per category, then
# the result line for docs/measurements.md.
# Usage: korvida-capture/bench/qr_corpus.sh [seed] [rounds]
# KORVIDA_BENCH_BUILD picks the build folder (default build/bench, the bench preset's).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seed=${1:-1}
rounds=${2:-5}
build=${KORVIDA_BENCH_BUILD:-build/bench}
corpus="$root/build/qr-corpus-$seed"
cd "$root"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVIDA_TESTS=OFF -DKORVIDA_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j2 --target qr_corpus >/dev/null

# A corpus older than its generator is made again.
if [ ! -f "$corpus/manifest.tsv" ] || [ korvida-capture/bench/qr_corpus.py -nt "$corpus/manifest.tsv" ]; then
  rm -rf "$corpus"
  echo "generating corpus in $corpus"
  /usr/bin/python3 korvida-capture/bench/qr_corpus.py generate "$corpus" "$seed"
fi
"$build/korvida-capture/bench/qr_corpus" "$corpus" "$rounds" > "$corpus/results.tsv"
/usr/bin/python3 korvida-capture/bench/qr_corpus.py compare "$corpus" "$corpus/results.tsv" | tee "$corpus/compare.txt"
scripts/result_line "seed $seed, $rounds rounds: $(sed -n 's/^result: //p' "$corpus/compare.txt")" \
  "korvida-capture/bench/qr_corpus.sh $seed $rounds"
