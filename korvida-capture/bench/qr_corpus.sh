#!/usr/bin/env bash
# Compares our QR reader with zbar on a generated corpus of screenshot-like 1920x1080 images
# (clean, small modules, scaled, blurred, JPEG, tilted, busy backgrounds, several codes, light on
# dark, large versions). Both read the same PGM files in the same run; prints decode rates per
# category and the time per image. Usage: korvida-capture/bench/qr_corpus.sh [seed]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seed=${1:-1}
corpus="$root/build/qr-corpus-$seed"
cd "$root"

cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target qr_corpus >/dev/null

if [ ! -f "$corpus/manifest.tsv" ]; then
  echo "generating corpus in $corpus"
  /usr/bin/python3 korvida-capture/bench/qr_corpus.py generate "$corpus" "$seed"
fi
files=()
while IFS=$'\t' read -r name _; do files+=("$corpus/$name"); done < "$corpus/manifest.tsv"

# Whole-run wall time of each reader over all images, loading included; zbar gets only its QR
# decoder and the inverted pass, the same work ours does.
start=$(date +%s%N)
build/bench/korvida-capture/bench/qr_corpus "$corpus" 1 > "$corpus/ours.tsv"
ours_ns=$(( $(date +%s%N) - start ))
start=$(date +%s%N)
zbarimg --nodbus --xml -q -Sdisable -Sqrcode.enable -Stest-inverted "${files[@]}" > "$corpus/zbar.xml" 2>/dev/null || true
zbar_ns=$(( $(date +%s%N) - start ))
# Decoding-only times of ours, best of three per image.
build/bench/korvida-capture/bench/qr_corpus "$corpus" 3 > "$corpus/ours-best.tsv"

/usr/bin/python3 korvida-capture/bench/qr_corpus.py compare "$corpus" "$corpus/ours-best.tsv" "$corpus/zbar.xml" "$ours_ns" "$zbar_ns"
