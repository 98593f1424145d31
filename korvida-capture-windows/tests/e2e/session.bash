# Sourced by the end-to-end scripts that run the program itself (the .sh files beside it). Gives
# them a scratch folder ($work), background processes that end with the script on every path, the
# probe program (second_programs/app_probe.cpp), bounded polling, and the program started and
# closed the way a user would. Expects $exe (korvida-capture.exe) and $bin (the bin folder) to be set.

work=$(mktemp -d)
started=()

# The program closes as a user closes it (so its hot keys and tray icon go with it); whatever is
# still running afterwards is ended by its process id. Captures the script made are removed.
finish_session() {
  local pid name
  # Every step runs whatever the one before it did.
  set +e
  trap - ERR
  [ -z "${held_keys:-}" ] || xdotool keyup "$held_keys"
  if [ -n "${program_pid:-}" ] && kill -0 "$program_pid" 2>/dev/null; then
    probe close
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  if [ -f "$work/kept.txt" ]; then
    captures | comm -13 "$work/kept.txt" - | while read -r name; do rm -f "$folder/$name"; done
  fi
  rm -rf "$work"
}
trap finish_session EXIT
set -E
# A command that fails unexpectedly says so instead of ending the script silently.
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" exited with status $?" >&2' ERR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

probe() {
  wine "$bin/app_probe.exe" "$@" </dev/null 2>/dev/null
}

# start NAME COMMAND...: runs the command in the background, its output in $work/NAME.out.
start() {
  local name=$1
  shift
  "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  started+=($!)
  last_pid=$!
}

# poll SECONDS COMMAND...: true as soon as the command succeeds, false when the time is up.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

said() {
  grep -qx "$2" "$work/$1.out" 2>/dev/null
}

# What the probe reads from the main window ("windows=", "visible=", "10=" … "13=", "status=",
# "recent=" lines), kept in $work/main.txt; value KEY gives the first value of a key.
read_main() {
  probe read >"$work/main.txt"
}
value() {
  sed -n "s/^$1=//p" "$work/main.txt" | head -n 1
}
main_shown() {
  read_main && [ "$(value windows)" = 1 ] && [ "$(value visible)" = 1 ]
}

# start_scene LEFT TOP WIDTH HEIGHT: a window of known pixels there (the probe's pattern, also
# written to $work/scene.rgba), under the main window when started before the program.
start_scene() {
  start scene wine "$bin/app_probe.exe" scene "$@" "$(winepath -w "$work/scene.rgba")"
  poll 30 said scene shown || fail "the window of known pixels did not appear"
  scene_x11=$(xdotool search --name '^Korvida test image$' | head -n 1)
}

# rest_pointer X Y: the pointer moved to X Y and, when it is over the window of known pixels,
# back once that window's process has seen it there. Under Wine the process whose window the
# pointer enters resets Ctrl, Alt and Shift to their state at that moment, whenever it gets to it:
# under load a hot key pressed before then lost its modifiers and never reached the program. The
# wait only narrows that race, so after 10 s the script goes on and the hot key decides.
rest_pointer() {
  local seen
  seen=$(scene_pointer_reports)
  # A move within the window as well, so that it reports even when the pointer was already there.
  xdotool mousemove "$1" $(($2 + 1)) mousemove "$1" "$2"
  pointer_on_scene || return 0
  poll 10 scene_pointer_reports_beyond "$seen" || true
}
# The window manager's frame is what X finds under the pointer (the root where no window is); the
# scene's window is inside that frame.
pointer_on_scene() {
  local under root
  [ -n "${scene_x11:-}" ] || return 1
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  root=$(xwininfo -root -int | sed -n 's/.*Window id: \([0-9]*\).*/\1/p')
  [ -n "$under" ] && [ "$under" != "$root" ] || return 1
  # Not grep -q: leaving early would end xwininfo with SIGPIPE and fail the pipeline.
  xwininfo -tree -id "$under" | grep "^ *$(printf '0x%x' "$scene_x11") " >/dev/null
}
scene_pointer_reports() {
  grep -c '^pointer$' "$work/scene.out" 2>/dev/null || true
}
scene_pointer_reports_beyond() {
  [ "$(scene_pointer_reports)" -gt "$1" ]
}

# Starts the program and waits for its main window, which a user finds by its title.
start_program() {
  start program wine "$exe"
  program_pid=$last_pid
  poll 60 main_shown || fail "the main window did not appear within a minute of starting the program"
  main_x11=$(xdotool search --name '^Korvida Capture$' | head -n 1)
  [ -n "$main_x11" ] || fail "no X window is titled \"Korvida Capture\""
}

# The capture folder as a Linux path ($folder), and the captures (PNG files) in it, one name a
# line (none while the folder does not exist: the first capture creates it). The captures present
# at the start are kept; the ones the script made go at its end.
find_capture_folder() {
  folder=$(winepath -u "$(probe folder)")
  [ -n "$folder" ] || fail "the program has no capture folder"
  captures >"$work/kept.txt"
}
captures() {
  [ ! -d "$folder" ] || find "$folder" -maxdepth 1 -name '*.png' -printf '%f\n' | sort
}
new_captures() {
  captures | comm -13 "$work/kept.txt" -
}
new_capture_count() {
  new_captures | wc -l
}
at_least_one_new_capture() {
  [ "$(new_capture_count)" -ge 1 ]
}
saved_and_shown() {
  main_shown && [ "$(value status)" = "Saved and copied to the clipboard." ]
}

# save_with_ctrl_s FILE: Ctrl+S in the focused editor, FILE typed into the save dialog as a user
# does; returns once FILE holds something and the editor has had a moment to take the answer.
save_with_ctrl_s() {
  xdotool key ctrl+s
  poll 20 save_dialog_shown || fail "Ctrl+S opened no save dialog"
  xdotool windowfocus "$dialog_x11"
  sleep 0.3
  xdotool key End shift+Home
  xdotool type "$(winepath -w "$1")"
  xdotool key Return
  poll 20 test -s "$1" || fail "nothing was written to $1"
  sleep 0.5
}
save_dialog_shown() {
  dialog_x11=$(xdotool search --onlyvisible --name '^Save$' 2>/dev/null | head -n 1)
  [ -n "$dialog_x11" ]
}
