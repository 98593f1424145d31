# Sourced after session.bash by the fault journeys (fault_*.sh): the program's capture folder
# pointed at a folder of the script's choosing (its folder.txt is put back when the script ends),
# what the program tells the user in message boxes (second_programs/fault_probe.cpp), clicks on
# the main window's controls, captures by hot key, and the editors the captures open.

fault_probe() {
  wine "$bin/fault_probe.exe" "$@" </dev/null 2>/dev/null
}

setting=$(winepath -u "$(fault_probe config)")
[ -n "$setting" ] || fail "the program has no configuration file path"
setting_backup=$(mktemp -d)
if [ -f "$setting" ]; then cp "$setting" "$setting_backup/folder.txt"; fi

put_setting_back() {
  if [ -f "$setting_backup/folder.txt" ]; then cp "$setting_backup/folder.txt" "$setting"; else rm -f "$setting"; fi
  rm -rf "$setting_backup"
}
# The setting goes back before session.bash's clean-up, which removes $work.
trap 'put_setting_back; finish_session' EXIT

# use_capture_folder PATH: the program saves into PATH (a Linux path) from its next save on; $folder
# follows, and the captures in it now count as kept.
use_capture_folder() {
  mkdir -p "$(dirname "$setting")"
  printf '%s' "$(winepath -w "$1")" >"$setting"
  find_capture_folder
  [ "$folder" = "$1" ] || fail "the program saves into $folder, not into $1"
}

# says OWNER TEXT: a message box owned by OWNER ("main" or "editor") tells exactly TEXT.
says() {
  fault_probe boxes | grep -qxF "$1 $2"
}
# A message box owned by OWNER is open; its text is left in $told.
told_by() {
  told=$(fault_probe boxes | sed -n "s/^$1 //p" | head -n 1)
  [ -n "$told" ]
}
no_box() {
  [ -z "$(fault_probe boxes)" ]
}
# press_ok: OK in the open message box, as the user presses it; returns once it is gone.
press_ok() {
  fault_probe ok || fail "there was no message box to answer"
  poll 10 no_box || fail "the message box stayed open after OK: $(fault_probe boxes)"
}

# click_control ID [ITEM]: a click on the main window's control, or on an item of its list.
click_control() {
  local x y
  read -r x y < <(fault_probe point "$@") || fail "the main window has no control $*"
  xdotool mousemove "$x" "$y" click 1
}

# Ctrl+Alt+3 with the main window focused and the pointer over it, as a user presses it.
full_screen_capture() {
  xdotool windowfocus "$main_x11"
  xdotool key ctrl+alt+3
}

# The program's editor windows (hidden ones too): one line each.
editor_count() {
  wine "$bin/editor_probe.exe" 1 1 </dev/null 2>/dev/null | wc -l
}
# editor_open NAME: an editor titled after the file NAME is on the screen ($editor_x11).
editor_open() {
  editor_x11=$(xdotool search --onlyvisible --name "^$1  " 2>/dev/null | head -n 1)
  [ -n "$editor_x11" ]
}
no_editor() {
  [ "$(editor_count)" = 0 ]
}
# close_editor NAME: Esc in the editor of NAME closes it.
close_editor() {
  poll 20 editor_open "$1" || fail "no editor opened on $1"
  xdotool windowfocus "$editor_x11"
  sleep 0.2
  xdotool key Escape
  poll 20 no_editor || fail "Esc did not close the editor of $1"
}

# expect_saved STATUS: one more capture in $folder, decoding whole, the main window back with
# STATUS in its status line; the capture's name is left in $shot.
expect_saved() {
  poll 30 main_says "$1" || fail "the main window did not come back saying \"$1\" (status \"$(value status)\", boxes: $(fault_probe boxes))"
  shot=$(value recent)
  [ -f "$folder/$shot" ] || fail "the recent list's first entry \"$shot\" is not a file in $folder"
  /usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).load()' "$folder/$shot" ||
    fail "$shot does not decode"
}
main_says() {
  main_shown && [ "$(value status)" = "$1" ]
}

# Nothing but the files named: no capture, no temporary file.
only_files() {
  local present expected=
  present=$(find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' '|')
  [ $# = 0 ] || expected=$(printf '%s\n' "$@" | sort | tr '\n' '|')
  [ "$present" = "$expected" ] || fail "$folder holds: ${present//|/, }"
}
