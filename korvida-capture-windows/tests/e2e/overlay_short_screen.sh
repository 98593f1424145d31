#!/usr/bin/env bash
# The overlay's label box on a screen only 400 pixels high, read from screenshots of the real
# overlay: below the pointer while the pointer is more than 64 pixels above the bottom edge,
# otherwise 52 pixels above it, and never past the right edge. The screen's size is the X
# display's, so this script runs the program on an 800 x 400 display of its own, with openbox and
# a copy of the test prefix (a prefix's wineserver serves one display).
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
here=$(dirname "$0")
source "$here/session.bash"

[ -f "${WINEPREFIX:-}/.korvida-ready" ] || fail "no prepared Wine prefix in WINEPREFIX"
prefix=$(mktemp -d)
trap 'finish_session; rm -rf "$prefix"' EXIT
cp -a "$WINEPREFIX/." "$prefix/"
unset DISPLAY KORVIDA_XVFB_PID KORVIDA_WM_PID
KORVIDA_BUILD=$work WINEPREFIX_OVERRIDE=$prefix KORVIDA_SCREEN=800x400x24
source "$here/../../../scripts/wine-env.sh"
[ "$WINEPREFIX" = "$prefix" ] || fail "the copied prefix is not in use"
# From here on the display, the window manager and the wineserver are this script's own.
trap 'finish_session; korvida_stop_wine; rm -rf "$prefix"' EXIT
korvida_start_display
korvida_start_window_manager || fail "openbox did not start on the short screen"
korvida_prepare_prefix
# The label's size is in 96-DPI units; the copy may carry another test's display scale.
wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f </dev/null >/dev/null 2>&1 || true

source "$here/overlay.bash"
[ "${screen_width}x${screen_height}" = 800x400 ] || fail "the screen is ${screen_width}x${screen_height}, not 800x400"
start_program
open_overlay ctrl+alt+4 100 100

# Pointer, then where the 370 x 30 label box must start.
cases=(
  "300 300 318 324 below, far from the bottom"
  "300 335 318 359 below, 65 pixels from the bottom"
  "300 336 318 284 above, 64 pixels from the bottom"
  "300 390 318 338 above, at the bottom"
  "790 380 430 328 above, and kept inside the right edge"
)
label_width=370 label_height=30
for case in "${cases[@]}"; do
  read -r x y left top name <<<"$case"
  right=$((left + label_width - 1)) bottom=$((top + label_height - 1))
  xdotool mousemove "$x" "$y"
  poll 20 screen_shows "$left" "$top" "$label_fill" || fail "$name: no label box starts at $left,$top (pointer at $x,$y)"
  shown=$work/screen.png
  [ "$(pixel "$shown" "$right" "$bottom")" = "$label_fill" ] || fail "$name: the label box does not reach $right,$bottom"
  [ "$(pixel "$shown" "$((left + 10))" "$((top - 1))")" != "$label_fill" ] || fail "$name: the label box starts above $top"
  [ "$(pixel "$shown" "$((left + 10))" "$((bottom + 1))")" != "$label_fill" ] || fail "$name: the label box ends below $bottom"
  [ "$(pixel "$shown" "$((left - 1))" "$((top + 10))")" != "$label_fill" ] || fail "$name: the label box starts left of $left"
  [ "$right" = $((screen_width - 1)) ] ||
    [ "$(pixel "$shown" "$((right + 1))" "$((top + 10))")" != "$label_fill" ] || fail "$name: the label box ends right of $right"
  echo "$name: label at $left,$top"
done
press_escape
poll 20 overlay_gone || fail "Escape left the overlay open"
poll 20 main_shown || fail "Escape did not bring the main window back"
echo "PASS"
