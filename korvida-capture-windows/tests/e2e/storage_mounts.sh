#!/usr/bin/env bash
# Runs storage_faults_test on real file-system faults: a tmpfs filled to the brim, a tmpfs with
# less room than a file needs (it fills part-way through the write) and a tmpfs mounted
# read-only, each holding an existing file that must survive. Mounting needs root (or
# CAP_SYS_ADMIN); without it the script reports a skip (exit code 77).
# Arguments: korvida-capture.exe, the bin folder.
set -euo pipefail
bin=$2
work=$(mktemp -d)
cleanup() {
  umount "$work/full" 2>/dev/null || umount -l "$work/full" 2>/dev/null || true
  umount "$work/ro" 2>/dev/null || umount -l "$work/ro" 2>/dev/null || true
  umount "$work/room" 2>/dev/null || umount -l "$work/room" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/full" "$work/ro" "$work/room"
if ! mount -t tmpfs -o size=1m tmpfs "$work/full" 2>"$work/mount.log"; then
  cat "$work/mount.log"; echo "SKIP: cannot mount a tmpfs here"; exit 77
fi
mount -t tmpfs -o size=1m tmpfs "$work/ro"
mount -t tmpfs -o size=1m tmpfs "$work/room"

printf 'keep me' >"$work/full/existing.png"
# Fill the volume to the last byte: any write that needs a block fails.
dd if=/dev/zero of="$work/full/filler" bs=4k >/dev/null 2>&1 || true
[ "$(df --output=avail -B1 "$work/full" | tail -n 1 | tr -d ' ')" = 0 ] || { echo "FAIL: could not fill the tmpfs"; exit 1; }

printf 'keep me' >"$work/room/existing.png"
printf 'keep me' >"$work/ro/existing.png"
mkdir "$work/ro/captures"
mount -o remount,ro "$work/ro"

KORVIDA_FULL_DIR=$(winepath -w "$work/full") KORVIDA_READONLY_DIR=$(winepath -w "$work/ro") \
  KORVIDA_ROOM_DIR=$(winepath -w "$work/room") \
  wine "$bin/storage_faults_test.exe" </dev/null >"$work/test.log" 2>&1 && status=0 || status=$?
cat "$work/test.log"
grep -q '\[  SKIPPED \]' "$work/test.log" && { echo "FAIL: the fault tests did not see the mounts"; exit 1; }
exit $status
