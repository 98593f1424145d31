#!/usr/bin/env bash
# Starting the program, as a user meets it. With Ctrl+Alt+W and Ctrl+Alt+3 already held by other
# programs, the "Capture window" and "Full screen" buttons show no hot key while the other two show
# theirs, and the status line names the two combinations. A second start while the program runs
# (here from the tray, minimised) opens no second copy: it ends at once and brings the running main
# window back.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"

start holder wine "$bin/app_probe.exe" hold W norepeat
start holder3 wine "$bin/app_probe.exe" hold 3 norepeat
poll 30 said holder held || fail "another program could not take Ctrl+Alt+W first: $(cat "$work/holder.out")"
poll 30 said holder3 held || fail "another program could not take Ctrl+Alt+3 first: $(cat "$work/holder3.out")"
start_program

expected_buttons=(
  "10=Capture area    Ctrl+Alt+4"
  "11=Capture window"
  "12=Full screen"
  "13=Scrolling capture    Ctrl+Alt+5"
)
for button in "${expected_buttons[@]}"; do
  id=${button%%=*}
  [ "$(value "$id")" = "${button#*=}" ] || fail "button $id reads \"$(value "$id")\" instead of \"${button#*=}\""
done
[ "$(value status)" = "Ctrl+Alt+W and Ctrl+Alt+3 are in use by other programs." ] ||
  fail "the status line reads \"$(value status)\" instead of naming the two combinations held elsewhere"

main_hidden() {
  read_main && [ "$(value visible)" = 0 ]
}
probe minimize
poll 30 main_hidden || fail "minimised, the main window stayed on the screen instead of going to the tray"

started_again=$SECONDS
start second wine "$exe"
second_pid=$last_pid
ended() {
  ! kill -0 "$second_pid" 2>/dev/null
}
poll 30 ended || fail "a second start was still running 30 s later"
wait "$second_pid" && status=0 || status=$?
[ "$status" = 0 ] || fail "a second start ended with exit code $status"
echo "the second start ended $((SECONDS - started_again)) s after it began"
poll 30 main_shown ||
  fail "a second start did not bring the running main window back (main windows: $(value windows), visible: $(value visible))"
echo "PASS"
