#!/usr/bin/env bash
# Every file the editor's Save as tests write, decoded by Pillow rather than by the program's own
# reader: editor_save_test runs with KORVIDA_KEEP_DIR, keeps each written file beside the image it
# must hold, and raster_check.py compares them (PNG and TIFF exactly, BMP exactly without alpha,
# JPEG and GIF within their losses), checking the format Pillow finds. Where a read-only volume can
# be mounted (root), the refusal to write onto one is tested too.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
bin=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
  umount "$work/ro" 2>/dev/null || umount -l "$work/ro" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/kept" "$work/ro"

readonly_dir=
if mount -t tmpfs -o size=1m,ro tmpfs "$work/ro" 2>/dev/null; then
  readonly_dir=$(winepath -w "$work/ro")
else
  echo "note: no read-only volume could be mounted here; that case is skipped"
fi

status=0
KORVIDA_KEEP_DIR=$(winepath -w "$work/kept") KORVIDA_READONLY_DIR=$readonly_dir \
  wine "$bin/editor_save_test.exe" </dev/null >"$work/test.log" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$work/test.log"; echo "FAIL: editor_save_test failed (exit code $status)"; exit 1; }

# Every file the tests write must have been kept, or Pillow would check less than it seems.
expected="bmp.bmp capital-jpg.jpg dotted-folder.png during-dialog.png gif.gif jpeg.jpg no-extension.png png.png replaced.png tif.tif tiff.tif typed.png"
kept=$(cut -d' ' -f1 "$work/kept/manifest.txt" | sort | tr '\n' ' ' | sed 's/ $//')
[ "$kept" = "$expected" ] || { echo "FAIL: kept \"$kept\", expected \"$expected\""; exit 1; }
/usr/bin/python3 "$here/raster_check.py" written "$work/kept"
echo "PASS"
