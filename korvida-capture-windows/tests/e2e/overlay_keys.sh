#!/usr/bin/env bash
# The selection overlay from the keyboard, as a user meets it: the overlay has the keyboard as
# soon as it is on the screen, so Escape right after Ctrl+Alt+4, Ctrl+Alt+W or Ctrl+Alt+5 cancels
# with no click on it first and no focus given by hand.
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
source "$(dirname "$0")/session.bash"
source "$(dirname "$0")/overlay.bash"

start_program
find_capture_folder

# expect_nothing NAME: the overlay went away, the main window came back, no new file.
expect_nothing() {
  poll 20 overlay_gone || fail "$1: the overlay stayed open"
  poll 20 main_shown || fail "$1: the main window did not come back"
  [ "$(new_capture_count)" = 0 ] || fail "$1: a capture was saved: $(new_captures | tr '\n' ' ')"
}

# 1. Escape with no click, in each of the three modes.
for keys in ctrl+alt+4 ctrl+alt+w ctrl+alt+5; do
  open_overlay "$keys" 200 200
  press_escape
  expect_nothing "Escape right after $keys"
  echo "Escape right after $keys: cancelled"
done
echo "PASS"
