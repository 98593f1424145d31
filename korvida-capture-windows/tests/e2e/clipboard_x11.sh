#!/usr/bin/env bash
# An image copied by the program reaches the X clipboard: xclip lists image/png and reads back
# the same pixels, alpha included. Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wine "$bin/clipboard_put.exe" "$(winepath -w "$work/expected.rgba")" </dev/null >"$work/put.log" 2>&1 ||
  { cat "$work/put.log"; echo "FAIL: the copy did not succeed"; exit 1; }

timeout 20 xclip -selection clipboard -t TARGETS -o >"$work/targets" 2>&1 </dev/null || true
echo "targets offered:"; cat "$work/targets"
grep -qx 'image/png' "$work/targets" || { echo "FAIL: no image/png target"; exit 1; }

timeout 20 xclip -selection clipboard -t image/png -o >"$work/clip.png" </dev/null ||
  { echo "FAIL: image/png could not be read"; exit 1; }
convert "$work/clip.png" -depth 8 rgba:"$work/actual.rgba"
cmp "$work/expected.rgba" "$work/actual.rgba" || { echo "FAIL: the X side reads other pixels"; exit 1; }
echo "PASS"
