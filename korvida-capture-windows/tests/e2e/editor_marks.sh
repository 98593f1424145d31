#!/usr/bin/env bash
# The new marks as a user makes them in the real program: Ctrl+Alt+4 captures part of a window of
# known pixels; in the editor an arrow is dragged and then resized by its end handle with the
# Select tool, three step numbers are clicked, a highlighter band is dragged with Shift held and
# an area is pixelated; tools are picked from the tool box with Tab and Down. Ctrl+S saves it. The
# file equals, pixel for pixel, the capture with the same marks laid over it by the core's
# renderer (mark_reference). A pin of the result then opens at 100 %, and the wheel zooms it.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"
source "$(dirname "$0")/overlay.bash"

scene_left=100 scene_top=120 scene_width=600 scene_height=400
start_scene "$scene_left" "$scene_top" "$scene_width" "$scene_height"
start_program
find_capture_folder

# 1. The area capture: 300 x 200 pixels of the scene from its (50, 40).
capture_width=300 capture_height=200
x0=$((scene_left + 50)) y0=$((scene_top + 40))
open_overlay ctrl+alt+4 "$x0" "$y0"
xdotool mousedown 1 mousemove $((x0 + 150)) $((y0 + 100)) mousemove $((x0 + capture_width)) $((y0 + capture_height))
sleep 0.2
xdotool mouseup 1
poll 30 saved_and_shown || fail "the area capture was not saved (status \"$(value status)\")"
shot=$(value recent)

# 2. The editor on it, at 100 %: a screen pixel per image pixel.
editor_line() {
  wine "$bin/editor_probe.exe" "$capture_width" "$capture_height" </dev/null 2>/dev/null | grep -F " $shot  · " >"$work/editor.txt"
}
poll 30 editor_line || fail "no editor window titled after $shot appeared"
read -r _ left top width height _ <"$work/editor.txt"
[ "$width" = "$capture_width" ] && [ "$height" = "$capture_height" ] || fail "the editor shows the capture at ${width}x${height}"
editor_x11=$(xdotool search --name "^$shot " | head -n 1)
[ -n "$editor_x11" ] || fail "no X window is titled after $shot"
screen() { echo $((left + $1)) $((top + $2)); }
drag() {  # drag X0 Y0 X1 Y1 in image pixels
  xdotool mousemove $(screen "$1" "$2") mousedown 1
  xdotool mousemove $(screen $((($1 + $3) / 2)) $((($2 + $4) / 2))) mousemove $(screen "$3" "$4")
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}
# The tool box comes first in the Tab order; a key there picks a tool (Up the one before, Down the
# one after, a letter the next tool named with it) and gives the focus back to the image.
pick_tool() {
  xdotool key Tab "$1"
  sleep 0.3
}
xdotool windowfocus "$editor_x11"
sleep 0.3

# 3. An arrow from (30, 160) to (120, 100); Select (the tool before Arrow) and its end handle
#    dragged to (170, 60).
drag 30 160 120 100
pick_tool Up
drag 120 100 170 60
# 4. Step numbers (the next tool from Select named with S) at three clicks.
pick_tool s
for x in 60 100 140; do
  xdotool mousemove $(screen "$x" 40) click 1
  sleep 0.3
done
# 5. The highlighter, held straight with Shift; then pixelate an area.
pick_tool Down
xdotool keydown shift
drag 20 185 280 185
xdotool keyup shift
pick_tool Down
drag 200 100 290 190
cat >"$work/marks.txt" <<MARKS
arrow 30 160 170 60
step 60 40
step 100 40
step 140 40
highlight 20 185 280 185
pixelate 200 100 290 190
MARKS

# 6. Ctrl+S, a path typed into Wine's save dialog, Enter.
saved="$work/marks.png"
save_with_ctrl_s "$saved"

# 7. The reference: the capture file with the same marks, by the core's renderer.
reference="$work/reference.png"
wine "$bin/mark_reference.exe" "$(winepath -w "$folder/$shot")" "$(winepath -w "$reference")" <"$work/marks.txt" ||
  fail "mark_reference failed"
/usr/bin/python3 - "$saved" "$reference" "$folder/$shot" <<'PYTHON' || fail "the saved file is not the capture with the marks"
import sys
from PIL import Image

saved, reference, capture = (Image.open(p).convert("RGBA") for p in sys.argv[1:4])
problems = []
if saved.size != reference.size:
    problems.append(f"sizes {saved.size} and {reference.size}")
else:
    differ = [(x, y) for y in range(saved.height) for x in range(saved.width)
              if saved.getpixel((x, y)) != reference.getpixel((x, y))]
    if differ:
        problems.append(f"{len(differ)} pixels differ from the reference, first at {differ[0]}: "
                        f"{saved.getpixel(differ[0])} against {reference.getpixel(differ[0])}")
# What each mark is seen to do, so that a reference drawn from the wrong marks cannot pass.
red = lambda p: p[0] > 200 and p[1] < 90 and p[2] < 90
if not all(red(saved.getpixel((x, 40 - 13))) for x in (60, 100, 140)):
    problems.append("no red disc above the middle of each step")
if not red(saved.getpixel((150, 74))):
    problems.append("the arrow does not run to its resized end")
# The band: yellow at 40 % over what was there, the capture still showing through.
band, below = saved.getpixel((150, 185)), capture.getpixel((150, 185))
blend = [0.4 * y + 0.6 * b for y, b in zip((255, 221, 0), below)]
if any(abs(c - e) > 3 for c, e in zip(band, blend)):
    problems.append(f"no yellow band over the capture at (150, 185): {band} over {below}")
# Pixelate blocks of 15 from the area's corner: one colour throughout a block, the area changed.
block = {saved.getpixel((x, y)) for y in range(100, 115) for x in range(200, 215)}
area = [(x, y) for y in range(100, 170) for x in range(200, 290)]
if len(block) != 1 or all(saved.getpixel(p) == capture.getpixel(p) for p in area):
    problems.append("the pixelated area has no 15-pixel blocks")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PYTHON
echo "saved file: equal to the core's render of the capture with the arrow, steps, band and pixelate"

# 8. Pin (Image menu, third item): the image alone at 100 %, its top-left corner the client's;
#    the wheel over it zooms it by a step (1.25).
xdotool windowfocus "$editor_x11"
sleep 0.3
xdotool key alt+i
sleep 0.3
xdotool key Down Down Return
pin_at() {  # pin_at WIDTH HEIGHT: a pin of the capture shows it that large, with nothing around it
  wine "$bin/editor_probe.exe" "$capture_width" "$capture_height" </dev/null 2>/dev/null | grep -F " $shot  · " |
    awk -v w="$1" -v h="$2" '$4 == w && $5 == h && $2 == $6 && $3 == $7' >"$work/pin.txt" && [ -s "$work/pin.txt" ]
}
poll 20 pin_at "$capture_width" "$capture_height" || fail "no pin of the capture at 100 % with nothing around it"
read -r _ pin_left pin_top _ <"$work/pin.txt"
xdotool mousemove $((pin_left + 150)) $((pin_top + 100)) click 4
poll 20 pin_at 375 250 || fail "the wheel did not zoom the pin to 375 x 250"
echo "pin: 300 x 200 at 100 %, 375 x 250 after one turn of the wheel"
echo "PASS"
