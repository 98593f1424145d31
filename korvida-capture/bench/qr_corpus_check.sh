#!/usr/bin/env bash
# The QR corpus as a test (ZXing-C++'s own style: counts that only go up): our reader alone, one
# round, on the corpus of qr_corpus.py (seed 1, kept in build/qr-corpus-1); fails when any kind
# reads fewer codes than qr_corpus_minimums.tsv holds, when a text comes out wrong, or when a
# negative reads as a code. Raise a minimum when a change reads more.
# KORVIDA_BENCH_BUILD picks the build folder (default build/bench, the bench preset's).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KORVIDA_BENCH_BUILD:-build/bench}
corpus="$root/build/qr-corpus-1"
cd "$root"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVIDA_TESTS=OFF -DKORVIDA_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j2 --target qr_corpus >/dev/null
if [ ! -f "$corpus/manifest.tsv" ] || [ korvida-capture/bench/qr_corpus.py -nt "$corpus/manifest.tsv" ]; then
  rm -rf "$corpus"
  echo "generating corpus in $corpus"
  /usr/bin/python3 korvida-capture/bench/qr_corpus.py generate "$corpus" 1
fi
"$build/korvida-capture/bench/qr_corpus" "$corpus" 1 ours > "$corpus/check.tsv"
/usr/bin/python3 korvida-capture/bench/qr_corpus.py check "$corpus" "$corpus/check.tsv" korvida-capture/bench/qr_corpus_minimums.tsv
