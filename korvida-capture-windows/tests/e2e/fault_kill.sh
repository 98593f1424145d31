#!/usr/bin/env bash
# The program killed (kill -9) in the middle of saving a capture, as a crash or a power cut would
# end it: no file under a capture's name may be truncated and the earlier capture must be
# untouched. The save's temporary file is left behind; the next start removes it, and only it:
# files that merely look alike (other letter case, an extension, other content than a PNG's) stay.
# A save killed after its encode but before its rename leaves a whole PNG: the next start makes
# it a capture, byte for byte. Then the next capture saves as usual. The screen shows a large window of random pixels, so a
# capture takes long to encode and the kill, sent as soon as the temporary file appears, lands
# while it is being written (if a save ever finishes first, the script tries again).
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
here=$(dirname "$0")
source "$here/session.bash"
source "$here/faults.bash"

start target wine "$bin/changing_window.exe" 40 40 1800 1000 600 noise
poll 30 said target shown || fail "the window of random pixels did not appear"
mkdir "$work/captures"
use_capture_folder "$work/captures"
start_program
xdotool mousemove 60 60

# An earlier capture, saved as usual.
full_screen_capture
expect_saved "Saved and copied to the clipboard."
earlier=$shot
close_editor "$earlier"
cp "$folder/$earlier" "$work/earlier.png"

# Files named like temporary files that are not what a capture's save leaves.
convert -size 8x8 xc:white "$work/white.png"
convert -size 8x8 xc:white "$work/white.jpg"
declare -A lookalikes=(
  [.tmpQW12ER]="$work/white.png"
  [.tmpab12cd.png]="$work/white.png"
  [.tmpzz99zz]="$work/white.jpg"
  [.tmpshort]="$work/white.png"
)
for name in "${!lookalikes[@]}"; do cp "${lookalikes[$name]}" "$folder/$name"; done

ours='^\.tmp[a-z0-9]{6}$'
# A temporary file of ours that was not there before ($cut_short).
new_temporary_file() {
  local path name
  for path in "$folder"/.tmp*; do
    name=${path##*/}
    [[ $name =~ $ours ]] && [ -z "${lookalikes[$name]:-}" ] && { cut_short=$name; return 0; }
  done
  return 1
}
main_window_gone() {
  read_main || true
  [ "$(value windows)" = 0 ]
}

cut_short=
for attempt in 1 2 3 4 5; do
  full_screen_capture
  end=$((SECONDS + 30))
  until new_temporary_file; do
    [ "$SECONDS" -lt "$end" ] || fail "attempt $attempt: no temporary file appeared in $folder within 30 s"
    sleep 0.005
  done
  kill -9 "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  poll 30 main_window_gone || fail "the killed program's window did not go away"
  [ -e "$folder/$cut_short" ] && break
  echo "attempt $attempt: the save finished before the kill; again"
  cut_short=
  start_program
  xdotool mousemove 60 60
done
[ -n "$cut_short" ] || fail "five kills all came after the save had finished"
echo "killed while writing $cut_short ($(stat -c %s "$folder/$cut_short") bytes so far)"

# Nothing under a capture's name is truncated; the earlier capture is as it was.
/usr/bin/python3 - "$folder" <<'PYTHON' || fail "a file under a capture's name does not decode whole"
import pathlib, sys
from PIL import Image
for path in sorted(pathlib.Path(sys.argv[1]).glob("Korvida Shot *.png")):
    with Image.open(path) as image:
        image.load()
    print(f"{path.name}: decodes whole")
PYTHON
cmp -s "$work/earlier.png" "$folder/$earlier" || fail "the earlier capture changed"

# The program's own save, killed once its file is complete and before its rename.
finished=
finished_leftover() {
  local path name
  for path in "$folder"/.tmp*; do
    name=${path##*/}
    [[ $name =~ $ours ]] && [ -z "${lookalikes[$name]:-}" ] && [ "$name" != "$cut_short" ] && { finished=$name; return 0; }
  done
  return 1
}
start hang wine "$bin/save_then_hang.exe" "$(winepath -w "$folder")"
hang_pid=$last_pid
poll 60 grep -q "^encoded" "$work/hang.out" || fail "the save of save_then_hang.exe did not finish its encode"
kill -9 "$hang_pid"
wait "$hang_pid" 2>/dev/null || true
finished_leftover || fail "the save killed after its encode left no temporary file"
cp "$folder/$finished" "$work/finished.png"
captures >"$work/before_start.txt"

# The next start removes the cut-short save, makes the finished one a capture, and touches nothing else.
start_program
poll 20 test ! -e "$folder/$cut_short" || fail "the next start left the cut-short save $cut_short behind"
[ ! -e "$folder/$finished" ] || fail "the next start left the finished save $finished under its temporary name"
recovered=$(captures | comm -13 "$work/before_start.txt" -)
[ "$(printf '%s\n' "$recovered" | grep -c .)" = 1 ] || fail "the finished save did not become exactly one capture: $recovered"
cmp -s "$work/finished.png" "$folder/$recovered" || fail "the recovered capture $recovered differs from the finished save"
echo "the next start made the finished save $finished the capture $recovered"
for name in "${!lookalikes[@]}"; do
  cmp -s "${lookalikes[$name]}" "$folder/$name" || fail "the start removed or changed $name, which is not a save of ours"
done
echo "the next start removed $cut_short and kept ${!lookalikes[*]}"

full_screen_capture
expect_saved "Saved and copied to the clipboard."
close_editor "$shot"
echo "PASS"
