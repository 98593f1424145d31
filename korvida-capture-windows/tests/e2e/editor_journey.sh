#!/usr/bin/env bash
# One edit, as a user makes it in the real program: Ctrl+Alt+4 and a drag capture part of a window
# of known pixels; the editor opens on it; an arrow is dragged, Tab and T pick the Text tool and a
# label is typed and clicked onto the image; Ctrl+C puts the image with both marks on the X
# clipboard; Ctrl+S opens the save dialog, a path is typed and Enter pressed. The file (decoded by
# Pillow) is the capture with the marks drawn in, and equals what the clipboard got; the window
# then counts as saved, so Esc closes it without a question.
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
[ "$(identify -format '%wx%h' "$folder/$shot")" = "${capture_width}x${capture_height}" ] || fail "the capture is $(identify -format '%wx%h' "$folder/$shot")"

# 2. The editor on it: where it shows the image, and its X window.
editor_line() {
  wine "$bin/editor_probe.exe" "$capture_width" "$capture_height" </dev/null 2>/dev/null | grep -F " $shot  · " >"$work/editor.txt"
}
poll 30 editor_line || fail "no editor window titled after $shot appeared"
read -r _ left top width height _ <"$work/editor.txt"
editor_x11=$(xdotool search --name "^$shot " | head -n 1)
[ -n "$editor_x11" ] || fail "no X window is titled after $shot"
# screen X Y: the screen pixel showing image pixel (X, Y).
screen() {
  echo $((left + $1 * width / capture_width)) $((top + $2 * height / capture_height))
}

# 3. An arrow from (40, 150) to (200, 60); then Tab to the tool box, T for Text, the label typed
#    into the label box that takes the focus, and a click at (150, 130) places it.
xdotool windowfocus "$editor_x11"
sleep 0.3
xdotool mousemove $(screen 40 150) mousedown 1
xdotool mousemove $(screen 120 105) mousemove $(screen 200 60)
sleep 0.1
xdotool mouseup 1
sleep 0.3
xdotool key Tab t
sleep 0.3
xdotool type "Journey"
xdotool mousemove $(screen 150 130) click 1
sleep 0.5

# 4. Ctrl+C: the image with its marks reaches the X clipboard.
xdotool key ctrl+c
clipboard_png() {
  timeout 10 xclip -selection clipboard -t image/png -o >"$work/clipboard.png" 2>/dev/null </dev/null &&
    [ "$(identify -format '%wx%h' "$work/clipboard.png" 2>/dev/null)" = "${capture_width}x${capture_height}" ]
}
poll 20 clipboard_png || fail "Ctrl+C put no ${capture_width}x${capture_height} PNG on the X clipboard"

# 5. Ctrl+S, a path typed into Wine's save dialog, Enter.
saved="$work/journey.png"
save_with_ctrl_s "$saved"

# 6. The file, decoded by Pillow: the capture wherever no mark is, the arrow's colour along its
#    shaft, the label's colour in its box, and the same pixels as the clipboard.
/usr/bin/python3 - "$saved" "$work/clipboard.png" "$work/scene.rgba" "$scene_width" 50 40 <<'PYTHON' || fail "the saved file is not the edited capture"
import sys
from PIL import Image

saved, clipboard, scene_path = sys.argv[1:4]
scene_width, cx, cy = (int(v) for v in sys.argv[4:7])
with Image.open(saved) as image:
    assert image.format == "PNG", image.format
    edited = image.convert("RGBA")
with Image.open(clipboard) as image:
    copied = image.convert("RGBA")
scene = open(scene_path, "rb").read()
w, h = edited.size

def original(x, y):
    i = ((cy + y) * scene_width + cx + x) * 4
    return tuple(scene[i:i + 4])

def reddish(p):
    return p[0] > 180 and p[1] < 110 and p[2] < 110

problems = []
if list(edited.getdata()) != list(copied.getdata()):
    problems.append("the file and the clipboard differ")
# Away from both marks (the arrow's box and the label's, grown by a margin) the capture is untouched.
marked = lambda x, y: (20 <= x <= 220 and 40 <= y <= 170) or (140 <= x and 120 <= y)
changed = sum(1 for y in range(h) for x in range(w) if not marked(x, y) and edited.getpixel((x, y)) != original(x, y))
if changed:
    problems.append(f"{changed} pixels changed away from the marks")
shaft = sum(1 for t in range(20, 80) if reddish(edited.getpixel((40 + 160 * t // 100, 150 - 90 * t // 100))))
if shaft < 55:
    problems.append(f"only {shaft} of 60 points along the arrow's shaft are in its colour")
label = sum(1 for y in range(130, 175) for x in range(150, 300) if reddish(edited.getpixel((x, y))))
if label < 200:
    problems.append(f"only {label} pixels of the label's colour in its box")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PYTHON
echo "saved file: the capture with the arrow and the label, equal to the clipboard"

# 7. Saved, so Esc closes the editor without asking.
xdotool windowfocus "$editor_x11"
sleep 0.3
xdotool key Escape
editor_gone() {
  ! wine "$bin/editor_probe.exe" "$capture_width" "$capture_height" </dev/null 2>/dev/null | grep -qF " $shot  · "
}
poll 20 editor_gone || fail "Esc after the save did not close the editor (a question may have been asked)"
echo "PASS"
