# Sourced by scripts/test and scripts/run: gives Wine an X display, a private prefix inside the
# build folder and a persistent wineserver. Expects KORVIDA_BUILD (the build folder) to be set.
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
  Xvfb -displayfd 3 -screen 0 "${KORVIDA_SCREEN:-1920x1080x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  KORVIDA_XVFB_PID=$!
  local n
  read -r n <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$n"
  export KORVIDA_XVFB_PID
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
  wineserver -p
  # Start Wine's own services (explorer, services, winedevice) now, detached from any pipe: started
  # by the first test instead, they would inherit its output pipe and keep CTest waiting forever.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

korvida_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${KORVIDA_XVFB_PID:-}" ] && kill "$KORVIDA_XVFB_PID" 2>/dev/null || true
}
