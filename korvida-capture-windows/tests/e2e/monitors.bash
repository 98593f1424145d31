# Sourced after session.bash by end-to-end scripts on three monitors (the layout of
# scripts/wine-env.sh: the primary, one above it, one left of it). Moves the script to a screen of
# its own with that layout and openbox, and restarts this prefix's Wine there, once: Wine reads
# the monitors when its wineserver starts. On exit, after the session's own clean-up, Wine starts
# afresh on the display the script came from, as the tests after it expect.
#
# Geometry: $x_offset/$y_offset turn Windows coordinates into X ones (the primary's top-left is
# Windows' 0,0). to_x X Y prints the X coordinates of a Windows point.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
export KORVIDA_BUILD=${KORVIDA_BUILD:-$root/build/windows}
# The prefix the tests run in stays the one in use.
[ -z "${WINEPREFIX:-}" ] || export WINEPREFIX_OVERRIDE=$WINEPREFIX
source "$root/scripts/wine-env.sh"

outer_display=${DISPLAY:-}
x_offset=800
y_offset=600

leave_monitors() {
  finish_session
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  [ -n "${KORVIDA_WM_PID:-}" ] && kill "$KORVIDA_WM_PID" 2>/dev/null
  [ -n "${KORVIDA_XVFB_PID:-}" ] && kill "$KORVIDA_XVFB_PID" 2>/dev/null
  if [ -n "$outer_display" ]; then export DISPLAY=$outer_display; else unset DISPLAY; fi
  korvida_wine_monitors 0
}
trap leave_monitors EXIT

unset DISPLAY
KORVIDA_SCREEN=$korvida_monitor_screen korvida_start_display
korvida_define_monitors || fail "xrandr could not define the three monitors"
# Started before Wine, so that Wine's windows are managed from the first one on.
KORVIDA_BUILD=$work korvida_start_window_manager || fail "openbox did not start on the three-monitor screen"
korvida_wine_monitors 1

to_x() {
  echo "$(($1 + x_offset)) $(($2 + y_offset))"
}

monitors_seen() {
  wine "$bin/monitor_probe.exe" monitors </dev/null 2>/dev/null | tr -d '\r'
}
expected_monitors="monitor 0 0 1920 1080
monitor 0 -600 1280 0
monitor -800 0 0 600
virtual -800 -600 1920 1080"
seen=$(monitors_seen)
[ "$seen" = "$expected_monitors" ] || fail "Wine does not report the three monitors: $seen"

# window_rect CLASS: "LEFT TOP RIGHT BOTTOM" (Windows coordinates) of the first visible window of
# that Win32 class, nothing while there is none.
window_rect() {
  wine "$bin/monitor_probe.exe" windows "$1" </dev/null 2>/dev/null | sed -n 's/^window //p' | head -n 1
}
