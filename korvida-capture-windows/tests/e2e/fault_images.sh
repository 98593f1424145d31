#!/usr/bin/env bash
# Damaged images opened from the recent list, as a user meets them: a file named like a capture
# that is not a PNG inside, a PNG cut off half-way, an empty file and a PNG whose header declares
# 100,000 x 100,000 pixels. Each, selected in the list and opened with Edit, must bring a message
# box of the main window and nothing else: no editor window, not even a hidden one, and no other
# window of the program's left over; the program keeps running. A valid 30,000 x 30,000 PNG of
# under a megabyte (3.6 GB as RGBA) is refused as too large to edit, and the program's memory
# stays flat: its peak resident size grows by less than 100 MB. A sound capture in the same list
# opens in an editor the same way, so the clicks themselves are shown to work.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
here=$(dirname "$0")
source "$here/session.bash"
source "$here/faults.bash"

mkdir "$work/captures"
# The list shows the newest first: row N holds the file stamped N seconds before the first.
names=(corrupt truncated empty huge vast sound)
/usr/bin/python3 - "$work/captures" <<'PYTHON'
import random, struct, sys, zlib
from PIL import Image

folder = sys.argv[1]
def name(row):
    return f"{folder}/Korvida Shot 2001-01-01 00-00-{10 - row:02d}.000.png"

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

signature = b"\x89PNG\r\n\x1a\n"
generator = random.Random(19)
noise = Image.frombytes("RGB", (400, 300), bytes(generator.randrange(256) for _ in range(400 * 300 * 3)))
noise.save(name(1))
whole = open(name(1), "rb").read()
open(name(0), "wb").write(signature + bytes(generator.randrange(256) for _ in range(4000)))
open(name(1), "wb").write(whole[: len(whole) // 2])
open(name(2), "wb").write(b"")
header = struct.pack(">IIBBBBB", 100_000, 100_000, 8, 6, 0, 0, 0)
rows = zlib.compress(b"\0" + b"\xff" * 4 * 100_000)
open(name(3), "wb").write(signature + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b""))
# Grey rows of one value but the first: every pixel is there, decodable, in under a megabyte.
vast = zlib.compressobj(1)
data = vast.compress(b"\0" + b"\x80" * 30_000)
row = b"\0" + b"\x40" * 30_000
data += b"".join(vast.compress(row) for _ in range(29_999)) + vast.flush()
header = struct.pack(">IIBBBBB", 30_000, 30_000, 8, 0, 0, 0, 0)
open(name(4), "wb").write(signature + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
Image.new("RGB", (200, 150), (40, 120, 200)).save(name(5))
PYTHON
row=0
for label in "${names[@]}"; do
  touch -d "2001-01-01 00:00:$((10 - row))" "$work/captures/Korvida Shot 2001-01-01 00-00-$(printf '%02d' $((10 - row))).000.png"
  row=$((row + 1))
done
use_capture_folder "$work/captures"
start_program

windows_of_program() {
  wine "$bin/resource_probe.exe" </dev/null 2>/dev/null | sed -n 's/.* windows=\([0-9]*\).*/\1/p'
}
windows_before=$(windows_of_program)
[ -n "$windows_before" ] || fail "the program's windows could not be counted"

open_row() {
  click_control 24 "$1"
  click_control 33
}
for row in 0 1 2 3; do
  open_row "$row"
  poll 30 told_by main || fail "${names[$row]}: Edit brought no message box of the main window"
  no_editor || fail "${names[$row]}: an editor window was left ($(editor_count))"
  press_ok
  [ "$(windows_of_program)" = "$windows_before" ] || fail "${names[$row]}: the program has $(windows_of_program) windows, $windows_before before"
  main_shown || fail "${names[$row]}: the main window is gone"
  echo "${names[$row]}: told \"$told\", no window made"
done

peak_kb() {
  sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$program_pid/status"
}
peak_before=$(peak_kb)
open_row 4
poll 30 told_by main || fail "vast: Edit brought no message box of the main window"
[ "$told" = "This image is too large to edit: at most 100,663,296 pixels open. (30000 × 30000)" ] ||
  fail "vast: told \"$told\""
no_editor || fail "vast: an editor window was left"
press_ok
peak_after=$(peak_kb)
[ $((peak_after - peak_before)) -lt 102400 ] || fail "vast: the peak memory grew from $peak_before kB to $peak_after kB"
echo "vast: told \"$told\", peak memory $peak_before kB before, $peak_after kB after"

open_row 5
close_editor "Korvida Shot 2001-01-01 00-00-05.000.png"
no_box || fail "the sound capture brought a message: $(fault_probe boxes)"
echo "sound capture: opened in an editor by the same clicks"
echo "PASS"
