#!/usr/bin/env bash
# Holding Ctrl+Alt+3 down starts one capture, however long the keys stay down: the program
# registers its hot keys with MOD_NOREPEAT. Two registrations of the probe come first: one without
# the flag must receive the held keys' auto-repeat (else this display could not show a repeating
# hot key at all), one with it tells whether this Windows honours the flag. Wine 8 does not (it
# delivers every repeat); there the program's registration cannot show its difference, and the
# script reports a skip (exit code 77) instead of a pass.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"

# Something of Wine's under the pointer, away from the main window: held keys reach Wine even
# while the main window is hidden and the X focus has fallen back to the root.
start_scene 100 300 200 200
xdotool mousemove 200 400
start_program
find_capture_folder

# hold KEYS SECONDS: presses the keys, keeps them down that long, lets go.
hold() {
  xdotool windowfocus "$main_x11"
  held_keys=$1
  xdotool keydown "$held_keys"
  sleep "$2"
  xdotool keyup "$held_keys"
  held_keys=
}

# hot_keys_while_held KEY MODE: how many WM_HOTKEY (into $hot_keys) the probe's registration of
# Ctrl+Alt+KEY in MODE (repeat or norepeat) receives while the keys are held for 1.5 s.
hot_keys_while_held() {
  local name=hold_$1_$2
  start "$name" wine "$bin/app_probe.exe" hold "$1" "$2"
  local pid=$last_pid
  poll 30 said "$name" held || fail "the probe could not register Ctrl+Alt+$1: $(cat "$work/$name.out")"
  hold "ctrl+alt+$1" 1.5
  sleep 0.5
  kill "$pid"
  hot_keys=$(grep -c '^hotkey$' "$work/$name.out" || true)
}

hot_keys_while_held 7 repeat
[ "$hot_keys" -gt 1 ] ||
  fail "Ctrl+Alt+7 held for 1.5 s reached a registration without MOD_NOREPEAT $hot_keys times: this display does not repeat held keys, so this test could not see a repeating hot key"
hot_keys_while_held 6 norepeat
[ "$hot_keys" -gt 0 ] || fail "Ctrl+Alt+6 held for 1.5 s never reached the probe's MOD_NOREPEAT registration"
if [ "$hot_keys" -gt 1 ]; then
  echo "SKIP: this Windows ignores MOD_NOREPEAT (Ctrl+Alt+6 held for 1.5 s reached such a registration $hot_keys times), so holding the program's keys cannot show whether it asks for it"
  exit 77
fi

# Held through a whole capture and well beyond: each repeat after the capture would start another.
xdotool windowfocus "$main_x11"
held_keys=ctrl+alt+3
xdotool keydown "$held_keys"
poll 30 at_least_one_new_capture || fail "Ctrl+Alt+3 held down: no new PNG appeared in $folder within 30 s"
sleep 1.5
xdotool keyup "$held_keys"
held_keys=
poll 30 saved_and_shown || fail "after the capture the main window did not come back saying it was saved and copied"
# A capture a late repeat started would still be on its way: the window hides, then saves.
sleep 3
poll 30 saved_and_shown || fail "after the keys were let go the main window did not come back saying it was saved and copied"
[ "$(new_capture_count)" = 1 ] ||
  fail "Ctrl+Alt+3 held down once saved $(new_capture_count) captures: $(new_captures | tr '\n' ' ')"
echo "PASS"
