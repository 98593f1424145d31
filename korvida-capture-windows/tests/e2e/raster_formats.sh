#!/usr/bin/env bash
# Image files checked by decoders and encoders that are not the program's own: every format the
# program writes is decoded by Pillow (JPEG with the quantisation tables of quality 75), and files
# written by Pillow in each format are decoded by the program and compared.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
bin=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/written"

wine "$bin/raster_samples.exe" write "$(winepath -w "$work/written")" </dev/null >"$work/write.log" 2>&1 ||
  { cat "$work/write.log"; echo "FAIL: the program could not write its samples"; exit 1; }
/usr/bin/python3 "$here/raster_check.py" written "$work/written"

/usr/bin/python3 "$here/raster_check.py" make "$work/foreign"
while read -r name _; do
  status=0
  wine "$bin/raster_samples.exe" read "$(winepath -w "$work/foreign/$name")" \
    "$(winepath -w "$work/foreign/$name.decoded")" </dev/null >"$work/read.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$work/read.log"
    echo "FAIL: the program could not read $name (exit code $status)"
    exit 1
  fi
done <"$work/foreign/manifest.txt"
/usr/bin/python3 "$here/raster_check.py" read "$work/foreign"
echo "PASS"
