#!/usr/bin/env bash
# An image copied by the program reaches the X clipboard: xclip lists an image target.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wine "$bin/clipboard_put.exe" "$(winepath -w "$work/expected.rgba")" </dev/null >"$work/put.log" 2>&1 ||
  { cat "$work/put.log"; echo "FAIL: the copy did not succeed"; exit 1; }

timeout 20 xclip -selection clipboard -t TARGETS -o >"$work/targets" 2>&1 </dev/null || true
echo "targets offered:"; cat "$work/targets"
grep -q '^image/' "$work/targets" || { echo "FAIL: no image target"; exit 1; }

echo "PASS"
