# Sourced by scripts/test and scripts/run: gives Wine an X display (with a window manager on
# request), a private prefix inside the build folder and a persistent wineserver. Expects
# KORVIDA_BUILD (the build folder) to be set.
# KORVIDA_PRIVATE_HOME=1 also points HOME at the build folder, so that the prefix's Pictures and
# Documents links never reach the real home of whoever runs the tests.

if [ "${KORVIDA_PRIVATE_HOME:-0}" = 1 ]; then
  export HOME="$KORVIDA_BUILD/home"
  mkdir -p "$HOME"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_PICTURES_DIR XDG_DOCUMENTS_DIR
fi
export WINEPREFIX="${WINEPREFIX_OVERRIDE:-$KORVIDA_BUILD/wineprefix}"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko download prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

korvida_start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # By default the server resets each time its last client leaves and refuses connections for a
  # moment: openbox, started right after a first look at the root window, failed one time in 20.
  Xvfb -displayfd 3 -noreset -screen 0 "${KORVIDA_SCREEN:-1920x1080x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  KORVIDA_XVFB_PID=$!
  local n
  read -r n <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$n"
  export KORVIDA_XVFB_PID
}

# On a bare X server Wine draws no title bars and waits about two seconds for a window manager's
# answer each time a window hides. Starts openbox on $DISPLAY unless a window manager already runs
# there, and returns once it manages the screen; fails, showing openbox's output, if openbox exits
# or takes more than 10 s.
korvida_start_window_manager() {
  korvida_window_manager_running && return 0
  local log="$KORVIDA_BUILD/openbox.log"
  openbox >"$log" 2>&1 &
  KORVIDA_WM_PID=$!
  local i
  for i in $(seq 100); do
    korvida_window_manager_running && return 0
    kill -0 "$KORVIDA_WM_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not start managing $DISPLAY; going on without a window manager:" >&2
  cat "$log" >&2
  return 1
}

# A window manager names its check window on the root window and again on that window itself; the
# second look tells a live one from a property left behind by one that died.
korvida_window_manager_running() {
  local id
  id=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*$') || return 1
  xprop -id "$id" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$id\$"
}

# Three monitors on one 3200 x 1680 screen (start the display with KORVIDA_SCREEN set to
# $korvida_monitor_screen): the primary, 1920 x 1080, with one of 1280 x 600 above it and one of
# 800 x 600 to its left. Windows puts the primary's top-left corner at (0, 0), so the other two lie
# at negative coordinates: above (0, -600) to (1280, 0), left (-800, 0) to (0, 600).
korvida_monitor_screen=3200x1680x24
korvida_define_monitors() {
  xrandr --setmonitor TOP 1280/338x600/158+800+0 none >/dev/null &&
    xrandr --setmonitor '*MAIN' 1920/508x1080/286+800+600 screen >/dev/null &&
    xrandr --setmonitor LEFT 800/211x600/158+0+600 none >/dev/null
}

# Wine sees the RandR monitors only through its Xinerama path (UseXRandR = N; with XRandR it sees
# one), and reads the layout when its wineserver starts. korvida_wine_reads_monitors: whether the
# prefix is set so; korvida_wine_monitors 1|0 sets or clears the value, then starts the prefix's
# Wine afresh on $DISPLAY, ending the programs of the old wineserver.
korvida_wine_reads_monitors() {
  wine reg query 'HKCU\Software\Wine\X11 Driver' /v UseXRandR >/dev/null 2>&1
}
korvida_wine_monitors() {
  if [ "$1" = 1 ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /f >/dev/null 2>&1 || true
  fi
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  korvida_prepare_prefix
}

korvida_prepare_prefix() {
  if [ ! -f "$WINEPREFIX/.korvida-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    # A crashing test must fail, not wait for someone to close Wine's crash dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.korvida-ready"
  fi
  # Detached from every output, like the services below: a wineserver restarted from inside a test
  # (several_monitors) would otherwise hold the test's output pipe, and CTest would wait for it.
  wineserver -p </dev/null >/dev/null 2>&1
  # Start Wine's own services (explorer, services, winedevice) now, detached from any pipe: started
  # by the first test instead, they would inherit its output pipe and keep CTest waiting forever.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

korvida_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${KORVIDA_WM_PID:-}" ] && kill "$KORVIDA_WM_PID" 2>/dev/null || true
  [ -n "${KORVIDA_XVFB_PID:-}" ] && kill "$KORVIDA_XVFB_PID" 2>/dev/null || true
}
