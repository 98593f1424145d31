#!/usr/bin/env bash
# Scrolling captures of Wine's Notepad as a user takes them, under load: a file of numbered lines
# and a file of prose, each scrolled with the mouse wheel in steady notches, brisk ones (several
# between two samples), uneven steps with a pause, and a scroll back up and on. Every saved PNG
# must be exactly Notepad's own picture of the file from the top down to the last view (Notepad
# made tall on the tall screen). Arguments: korvida-capture.exe, the bin folder, and optionally
# how many times to take each journey (default 1) and whether to add a run of 104 notches (long).
[ -n "${KORVIDA_APPS_PINNED:-}" ] || exec env KORVIDA_APPS_PINNED=1 taskset -c "$(python3 -c \
  'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')" bash "$0" "$@"
set -euo pipefail
exe=$1
bin=$2
repeats=${3:-1}
long=${4:-}
source "$(dirname "$0")/apps.bash"
apps_start_screen

python3 - "$work" <<'PY'
import random, sys, textwrap
folder = sys.argv[1]
words = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november "
         "oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu").split()
pick = random.Random(7)
with open(folder + "/numbered.txt", "w", newline="\r\n") as out:
    for i in range(1, 301):
        out.write("Line %03d %s\n" % (i, " ".join(pick.choice(words) for _ in range(pick.randint(3, 9)))))
prose = random.Random(11)
sentences = []
for _ in range(420):
    sentence = " ".join(prose.choice(words) for _ in range(prose.randint(4, 16)))
    sentences.append(sentence.capitalize() + prose.choice([".", ".", ",", ";", "?", "!"]))
with open(folder + "/prose.txt", "w", newline="\r\n") as out:
    for paragraph in range(0, len(sentences), 7):
        out.write("\n".join(textwrap.wrap(" ".join(sentences[paragraph:paragraph + 7]), 72)) + "\n\n")
PY

start_program
find_capture_folder
mkdir -p "$folder"

left=40
top=60
width=760
height=640
# The text inside Notepad's window: below its menu, above its status bar, left of its scroll bar.
area=($((left + 4)) $((top + 40)) $((left + width - 30)) $((top + height - 30)))
area_width=$((area[2] - area[0]))
area_height=$((area[3] - area[1]))

# open_notepad FILE: Notepad on FILE, made tall for the reference ($work/FILE.png: the text area
# from the top of the file down), then at its journey size with the file's top in view.
open_notepad() {
  wine reg delete 'HKCU\Software\Microsoft\Notepad' /f >/dev/null 2>&1 || true
  start notepad wine notepad "$(winepath -w "$work/$1")"
  notepad_pid=$last_pid
  notepad=""
  poll 30 find_notepad || fail "Notepad did not open $1"
  place "$notepad" "$left" "$top" "$width" 5080
  # Notepad without the focus shows no caret.
  xdotool windowfocus "$main_x11"
  sleep 1
  import -window root -crop "${area_width}x5000+${area[0]}+${area[1]}" +repage "$work/$1.png"
  place "$notepad" "$left" "$top" "$width" "$height"
}
find_notepad() {
  notepad=$(xdotool search --onlyvisible --name "Notepad\$" 2>/dev/null | head -n 1 || true)
  [ -n "$notepad" ]
}
close_notepad() {
  kill "$notepad_pid" 2>/dev/null || true
  wine taskkill /im notepad.exe /f >/dev/null 2>&1 || true
  sleep 1
}

# journey NAME FILE STEP...: from the file's top, scroll by the steps (see scroll) under load,
# save, and compare with the reference.
journey() {
  local name=$1 file=$2
  shift 2
  xdotool windowraise "$notepad"
  sleep 0.3
  # A click gives Notepad the keyboard (the editor of the last capture had it).
  xdotool mousemove $((area[0] + 200)) $((area[1] + 100)) click 1
  sleep 0.3
  xdotool key ctrl+Home
  sleep 0.5
  select_area "${area[@]}"
  apps_load 120
  scroll "$@"
  apps_unload
  sleep 1
  import -window root -crop "${area_width}x${area_height}+${area[0]}+${area[1]}" +repage "$work/last.png"
  press_save
  expect_reference "$name" "$work/$file.png" "$area_width" "$area_height" "$work/last.png"
}

steady=()
for _ in $(seq 25); do steady+=(1:0.6); done
brisk=(3:0.45 3:0.45 2:0.3 4:0.5 1:0.2 1:0.2 1:0.45 0:1.5 5:0.6 -2:0.6 2:0.5 2:0.5 4:0.45 3:0.45 3:0.5)
long_run=()
# As many as the tall window shows of the prose from its top (5,000 rows of 14-row lines).
for _ in $(seq 104); do long_run+=(1:0.45); done

for file in numbered.txt prose.txt; do
  open_notepad "$file"
  for round in $(seq "$repeats"); do
    journey "$file-steady-$round" "$file" "${steady[@]}"
    journey "$file-brisk-$round" "$file" "${brisk[@]}"
    [ -z "$long" ] || journey "$file-104-notches-$round" "$file" "${long_run[@]}"
  done
  close_notepad
done
echo PASS
