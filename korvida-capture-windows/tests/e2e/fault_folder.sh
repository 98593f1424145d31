#!/usr/bin/env bash
# The capture folder deleted while the program runs, as a user meets it: Edit on the capture the
# recent list still shows tells the user with the system's text that the file is not there and
# opens no editor; "Open folder" makes the folder again and opens it in the shell without a
# message; the next capture is saved into it, listed and opened in an editor.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
here=$(dirname "$0")
source "$here/session.bash"
source "$here/faults.bash"

start_scene 100 100 600 400
# Two levels, both deleted: the folder is made again with its parent.
mkdir -p "$work/pictures/captures"
use_capture_folder "$work/pictures/captures"
start_program
xdotool mousemove 120 480

full_screen_capture
expect_saved "Saved and copied to the clipboard."
listed=$shot
close_editor "$listed"

rm -rf "$work/pictures"
shell_windows_before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort)

# 1. Edit on the listed capture that is gone.
click_control 24 0
click_control 33
poll 20 told_by main || fail "Edit on a deleted capture: no message box of the main window"
path_not_found=$(fault_probe message 3)
file_not_found=$(fault_probe message 2)
[ "$told" = "$path_not_found" ] || [ "$told" = "$file_not_found" ] ||
  fail "Edit on a deleted capture said \"$told\", not the system's text for a missing file"
no_editor || fail "Edit on a deleted capture left an editor window"
press_ok
echo "Edit on a deleted capture: told \"$told\""

# 2. Open folder makes the folder again and shows it.
click_control 31
poll 20 test -d "$work/pictures/captures" || fail "Open folder did not make the deleted folder again"
# The shell's window for the folder: any new visible window.
shell_window() {
  shell_x11=$(xdotool search --onlyvisible --name . 2>/dev/null | sort | comm -13 <(echo "$shell_windows_before") - | head -n 1)
  [ -n "$shell_x11" ]
}
poll 30 shell_window || fail "Open folder showed no window for the folder"
no_box || fail "Open folder showed a message: $(fault_probe boxes)"
echo "Open folder: the folder is back and \"$(xdotool getwindowname "$shell_x11")\" shows it"
# The user closes the shell's window again.
shell_gone() {
  ! xdotool getwindowname "$shell_x11" >/dev/null 2>&1 || [ -z "$(xdotool search --onlyvisible --name . 2>/dev/null | grep -x "$shell_x11")" ]
}
xdotool windowfocus "$shell_x11"
sleep 0.2
xdotool key alt+F4
poll 20 shell_gone || fail "the shell's window for the folder did not close"

# 3. A capture into it.
full_screen_capture
expect_saved "Saved and copied to the clipboard."
close_editor "$shot"
only_files "$shot"
echo "PASS"
