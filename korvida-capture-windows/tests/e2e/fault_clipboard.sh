#!/usr/bin/env bash
# The clipboard held open by another program (second_programs/clipboard_keeper.cpp), as a user
# meets it: Ctrl+Alt+3 still saves the PNG, the status line says the clipboard was busy and the
# editor opens on the capture; Copy (Ctrl+C) in that editor tells the user, in a message box of
# the editor, that another party holds the clipboard, and the editor stays open with its image.
# Once the other program lets go, Ctrl+C in the same editor puts the capture on the X clipboard,
# and the next capture is saved and copied as usual.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
here=$(dirname "$0")
source "$here/session.bash"
source "$here/faults.bash"

held_elsewhere="The native clipboard is not accessible due to being held by another party."

start_scene 100 100 600 400
mkdir "$work/captures"
use_capture_folder "$work/captures"
start_program
xdotool mousemove 120 480

# clipboard_is FILE: the X clipboard offers image/png with the pixels of FILE.
clipboard_is() {
  timeout 10 xclip -selection clipboard -t image/png -o >"$work/clipboard.png" 2>/dev/null </dev/null || return 1
  [ "$(compare -metric AE -alpha off "$work/clipboard.png" "$1" null: 2>&1 || true)" = 0 ]
}

# 1. A capture while another program holds the clipboard.
start keeper wine "$bin/clipboard_keeper.exe" 120
keeper_pid=$last_pid
poll 30 said keeper held || fail "the other program could not take the clipboard"
full_screen_capture
expect_saved "PNG saved. The clipboard was busy."
held_shot=$shot
poll 20 editor_open "$held_shot" || fail "no editor opened on the capture saved while the clipboard was held"
echo "capture with the clipboard held: saved, the status line says the clipboard was busy"

# 2. Copy in the editor while it is still held.
xdotool windowfocus "$editor_x11"
sleep 0.2
xdotool key ctrl+c
poll 20 says editor "$held_elsewhere" || fail "Copy with the clipboard held: no editor message box says so (boxes: $(fault_probe boxes | tr '\n' ';'))"
press_ok
[ "$(editor_count)" = 1 ] || fail "the editor is gone after the clipboard message"
echo "Copy with the clipboard held: the editor says another party holds it"

# 3. Once the other program lets go, the same editor copies its capture.
kill "$keeper_pid"
wait "$keeper_pid" 2>/dev/null || true
xdotool windowfocus "$editor_x11"
sleep 0.2
xdotool key ctrl+c
poll 20 clipboard_is "$folder/$held_shot" || fail "Copy after the clipboard was free did not put the capture on the X clipboard"
no_box || fail "Copy after the clipboard was free showed: $(fault_probe boxes)"
close_editor "$held_shot"
echo "Copy once the clipboard is free: the capture is on the X clipboard"

# 4. The next capture is saved and copied.
full_screen_capture
expect_saved "Saved and copied to the clipboard."
poll 20 clipboard_is "$folder/$shot" || fail "the next capture did not reach the X clipboard"
close_editor "$shot"
echo "PASS"
