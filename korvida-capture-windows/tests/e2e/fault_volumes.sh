#!/usr/bin/env bash
# The capture folder on a volume that cannot take the capture, as a user meets it: a tmpfs filled
# to the brim, a tmpfs with less room than the capture needs (the file fills it part-way) and a
# tmpfs mounted read-only. Ctrl+Alt+3 must bring the main window back and keep the capture in an
# editor titled as not saved, with a message box over it of the system's own text for the failure
# (the disk is full; for the read-only volume the media is write protected, or access is denied,
# as Wine reports it), and leave the folder exactly as it was: the earlier capture in it untouched,
# no partial file under a capture's name, no temporary file. Closing that editor asks to save it. Once space is back (or the volume
# writable again) the next Ctrl+Alt+3 saves. Mounting needs root (or CAP_SYS_ADMIN); without it
# the script reports a skip (exit code 77).
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
exe=$1
bin=$2
here=$(dirname "$0")
source "$here/session.bash"

volumes=(full room readonly)
for volume in "${volumes[@]}"; do mkdir "$work/$volume"; done
if ! mount -t tmpfs -o size=1m tmpfs "$work/full" 2>"$work/mount.log"; then
  cat "$work/mount.log"; echo "SKIP: cannot mount a tmpfs here"; exit 77
fi
unmount_volumes() {
  local volume
  for volume in "${volumes[@]}"; do umount "$work/$volume" 2>/dev/null || umount -l "$work/$volume" 2>/dev/null || true; done
}
source "$here/faults.bash"
trap 'put_setting_back; unmount_volumes; finish_session' EXIT
mount -t tmpfs -o size=1m tmpfs "$work/room"
mount -t tmpfs -o size=1m tmpfs "$work/readonly"

# Each volume holds an earlier capture that must survive.
earlier="Korvida Shot 2020-01-01 00-00-00.000.png"
convert -size 16x16 xc:'#3366cc' "$work/earlier.png"
for volume in "${volumes[@]}"; do
  mkdir "$work/$volume/captures"
  cp "$work/earlier.png" "$work/$volume/captures/$earlier"
done
dd if=/dev/zero of="$work/full/filler" bs=4k >/dev/null 2>&1 || true
[ "$(df --output=avail -B1 "$work/full" | tail -n 1 | tr -d ' ')" = 0 ] || fail "could not fill the tmpfs"
mount -o remount,ro "$work/readonly"

# Random pixels over most of the screen: the PNG (about 1.4 MB) is larger than a whole volume, so
# on the roomy one the file is written part-way before the disk fills.
start target wine "$bin/changing_window.exe" 40 40 800 600 600 noise
poll 30 said target shown || fail "the window of random pixels did not appear"
start_program
xdotool mousemove 60 60

# How each volume is given room for a capture again.
restore_full() {
  rm -f "$work/full/filler"
  mount -o remount,size=8m "$work/full"
}
restore_room() {
  mount -o remount,size=8m "$work/room"
}
restore_readonly() {
  mount -o remount,rw,size=8m "$work/readonly"
}
# told_one_of CODE...: the main window's message box holds the system's text for one of the
# Windows error codes.
told_one_of() {
  local code
  for code in "$@"; do [ "$told" = "$(fault_probe message "$code")" ] && return 0; done
  return 1
}
# The editor asks "Save the edited image?" naming the unsaved capture (the probe shows the box's
# line breaks as \n).
asks_to_save_unsaved() {
  told_by editor && [[ "$told" == 'Save the edited image?\n\n'*' (not saved)' ]]
}
# volume, the error codes whose text the user may be told: disk full (112); write protected (19)
# or access denied (5)
cases=(
  "full|112"
  "room|112"
  "readonly|19 5"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r volume codes <<<"$entry"
  use_capture_folder "$work/$volume/captures"
  full_screen_capture
  poll 30 told_by editor || fail "$volume: no message box over an editor came (boxes: $(fault_probe boxes))"
  told_one_of $codes || fail "$volume: told \"$told\", not the system's text for error $codes"
  main_shown || fail "$volume: the main window is not back while its message shows"
  [ "$(editor_count)" = 1 ] || fail "$volume: $(editor_count) editors are open, not the one on the unsaved capture"
  unsaved=$(xdotool search --onlyvisible --name ' \(not saved\)  ' 2>/dev/null | head -n 1)
  [ -n "$unsaved" ] || fail "$volume: no editor is titled as not saved"
  only_files "$earlier"
  cmp -s "$work/earlier.png" "$folder/$earlier" || fail "$volume: the earlier capture changed"
  press_ok
  xdotool windowfocus "$unsaved"
  sleep 0.5
  xdotool key Escape
  poll 10 asks_to_save_unsaved || fail "$volume: closing the unsaved capture did not ask to save it (boxes: $(fault_probe boxes); editors: $(editor_count))"
  fault_probe no
  poll 20 no_editor || fail "$volume: No did not close the unsaved capture's editor"
  echo "$volume: told \"$told\" over the unsaved capture, nothing left behind"

  "restore_$volume"
  full_screen_capture
  expect_saved "Saved and copied to the clipboard."
  close_editor "$shot"
  only_files "$earlier" "$shot"
  echo "$volume: the next capture saved once the volume could take it"
done
echo "PASS"
