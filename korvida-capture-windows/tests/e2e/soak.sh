#!/usr/bin/env bash
# Many captures in a row, as a user takes them: full-screen (Ctrl+Alt+3), area (Ctrl+Alt+4 and a
# drag) and window (Ctrl+Alt+W and a click) in turn, over a window whose pixels change ten times a
# second, into a capture folder that already holds 60 earlier captures. Every capture must add
# exactly one file and open an editor on it, which Esc closes again; every tenth, from the first
# on, is also saved with Save as (Ctrl+S, a typed path, Enter), so that by the tenth capture every
# step has run at least once. After each capture the program's GDI and USER objects, windows,
# kernel handles and private bytes are sampled (second_programs/resource_probe.cpp). At the end
# every capture file must still be there, decode whole (Pillow) at its expected size and differ
# from every other, and every saved copy must hold its capture's pixels. The counts after the last
# capture must equal those after the tenth within handle_slack; private bytes, which differ with
# the kind of capture, must not have grown by more than private_slack_kib from the highest of
# captures 10 to 12 (one of each kind) to the highest of the last three.
# Arguments: korvida-capture.exe, the bin folder, the number of captures (default 50: with its
# start-up the run stays well within CTest's 300 s on a loaded machine). KORVIDA_SOAK_CSV names a
# file that keeps the samples (capture, mode, seconds, gdi, user, windows, handles, private).
set -euo pipefail
exe=$1
bin=$2
count=${3:-50}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.bash"
source "$here/overlay.bash"

handle_slack=5
private_slack_kib=$((4 * 1024))
[ "$count" -ge 12 ] || fail "a soak needs at least 12 captures, the first 10 being the warm-up"

# The changing window lies left of the main window (which returns to the screen's middle after
# every capture) and of the editor (900 units wide, centred), so neither ever covers it.
target_left=40 target_top=200 target_width=400 target_height=300
# Long enough for a thousand captures; it ends with the script anyway.
start target wine "$bin/changing_window.exe" "$target_left" "$target_top" "$target_width" "$target_height" 36000 stripes
poll 30 said target shown || fail "the changing window did not appear"
start_program
find_capture_folder
# The earlier captures fill the recent list and make the save dialog's listing long from the first
# capture on. The first full list and the first long listing each make Wine load scroll-bar arrow
# bitmaps for good (6 and 4 GDI objects): part of the warm-up, not of the soak.
mkdir -p "$folder" "$work/saved"
convert -size 32x24 xc:'#808080' "$work/earlier.png"
for n in $(seq 60); do
  earlier="$folder/Korvida Shot 2020-01-01 00-$(printf '%02d-%02d' $((n / 60)) $((n % 60))).000.png"
  cp "$work/earlier.png" "$earlier"
  touch -d "2020-01-01 00:00:00" "$earlier"
done
csv=${KORVIDA_SOAK_CSV:-$work/samples.csv}
echo "capture,mode,seconds,gdi,user,windows,handles,private" >"$csv"
: >"$work/manifest.txt"
captures >"$work/seen.txt"
began=$(date +%s.%N)

elapsed() {
  awk -v now="$(date +%s.%N)" -v began="$began" 'BEGIN { printf "%.1f", now - began }'
}

# sample CAPTURE MODE: one line of the program's resource use into the CSV.
sample() {
  local line
  line=$(wine "$bin/resource_probe.exe" </dev/null 2>/dev/null) || fail "capture $1: the program's resources could not be read"
  field() { sed -n "s/.*\b$1=\([0-9]*\).*/\1/p" <<<"$line"; }
  echo "$1,$2,$(elapsed),$(field gdi),$(field user),$(field windows),$(field handles),$(field private)" >>"$csv"
}

# The capture that has just appeared ($shot, its name), once there is exactly one new file.
one_new_file() {
  local fresh
  fresh=$(captures | comm -13 "$work/seen.txt" -)
  [ -n "$fresh" ] || return 1
  [ "$(wc -l <<<"$fresh")" = 1 ] || fail "capture $i added more than one file: $(tr '\n' ' ' <<<"$fresh")"
  shot=$fresh
}

editor_shown() {
  editor_x11=$(xdotool search --onlyvisible --name "^$shot  " 2>/dev/null | head -n 1)
  [ -n "$editor_x11" ]
}
editor_gone() {
  [ -z "$(xdotool search --name "^$shot  " 2>/dev/null)" ]
}
dialog_shown() {
  dialog_x11=$(xdotool search --onlyvisible --name '^Save$' 2>/dev/null | head -n 1)
  [ -n "$dialog_x11" ]
}

# What went wrong, as far as the program told the user.
boxes_shown() {
  wine "$bin/fault_probe.exe" boxes </dev/null 2>/dev/null | tr '\n' ';' || true
}

# take MODE: one capture by hot key; the rectangle it must have is left in $size.
take() {
  xdotool windowfocus "$main_x11"
  case $1 in
    screen)
      xdotool mousemove $((target_left + 20)) $((target_top + 20))
      xdotool key ctrl+alt+3
      size="${screen_width}x${screen_height}"
      ;;
    area)
      # A different size every time, inside the changing window.
      local x0=$((target_left + 30)) y0=$((target_top + 30)) w=$((120 + i % 97)) h=$((80 + i % 89))
      open_overlay ctrl+alt+4 "$x0" "$y0"
      xdotool mousedown 1 mousemove $((x0 + w / 2)) $((y0 + h / 2)) mousemove $((x0 + w)) $((y0 + h))
      xdotool mouseup 1
      size="${w}x${h}"
      ;;
    window)
      open_overlay ctrl+alt+w $((screen_width - 420)) 40
      xdotool mousemove $((target_left + target_width / 2)) $((target_top + target_height / 2)) click 1
      size="${target_width}x${target_height}"
      ;;
  esac
}

# save_as: Ctrl+S in the editor, a path typed into the save dialog, Enter; the copy is checked
# against its capture at the end.
save_as() {
  local saved
  saved="$work/saved/$(printf '%04d' "$i").png"
  xdotool key ctrl+s
  poll 20 dialog_shown || fail "capture $i: Ctrl+S opened no save dialog"
  xdotool windowfocus "$dialog_x11"
  sleep 0.3
  xdotool key End shift+Home
  xdotool type "$(winepath -w "$saved")"
  xdotool key Return
  poll 20 test -s "$saved" || fail "capture $i: Save as wrote nothing to $saved ($(boxes_shown))"
  poll 20 dialog_gone || fail "capture $i: the save dialog stayed open"
  printf '%s\t%s\t%s\n' "$saved" "$size" "$folder/$shot" >>"$work/manifest.txt"
}
dialog_gone() {
  ! dialog_shown
}

modes=(screen area window)
for i in $(seq "$count"); do
  mode=${modes[$(((i - 1) % 3))]}
  take "$mode"
  poll 30 one_new_file || fail "capture $i ($mode): no new file within 30 s ($(boxes_shown))"
  echo "$shot" >>"$work/seen.txt"
  sort -o "$work/seen.txt" "$work/seen.txt"
  printf '%s\t%s\n' "$folder/$shot" "$size" >>"$work/manifest.txt"
  poll 30 editor_shown || fail "capture $i ($mode): no editor opened on $shot ($(boxes_shown))"
  xdotool windowfocus "$editor_x11"
  sleep 0.2
  if [ $((i % 10)) = 1 ]; then
    save_as
    xdotool windowfocus "$editor_x11"
    sleep 0.2
  fi
  xdotool key Escape
  poll 20 editor_gone || fail "capture $i ($mode): Esc did not close the editor of $shot ($(boxes_shown))"
  sample "$i" "$mode"
done
seconds=$(elapsed)

# Every file, decoded by Pillow.
/usr/bin/python3 "$here/soak_files.py" "$work/manifest.txt" || fail "the capture files are not all present, whole and distinct"

# at N COLUMN: the sample of capture N.
at() {
  awk -F, -v n="$1" -v c="$2" 'NR > 1 && $1 == n { print $c }' "$csv"
}
echo "capture   gdi  user  windows  handles  private KiB"
for n in 10 100 500 1000 "$count"; do
  [ "$n" -le "$count" ] || continue
  printf '%7d %5s %5s %8s %8s %12d\n' "$n" "$(at "$n" 4)" "$(at "$n" 5)" "$(at "$n" 6)" "$(at "$n" 7)" $(($(at "$n" 8) / 1024))
done | uniq
awk -v n="$count" -v s="$seconds" 'BEGIN {
  printf "%d captures in %.1f minutes: %.1f captures per minute (closing, sampling and every tenth Save as included)\n", n, s / 60, n * 60 / s }'

for column in 4:gdi 5:user 6:windows 7:handles; do
  warm=$(at 10 "${column%%:*}") last=$(at "$count" "${column%%:*}")
  diff=$((last - warm))
  [ "${diff#-}" -le "$handle_slack" ] || fail "${column#*:}: $warm after capture 10, $last after capture $count"
done
# highest FIRST LAST: the highest private bytes of captures FIRST to LAST.
highest() {
  awk -F, -v first="$1" -v last="$2" 'NR > 1 && $1 >= first && $1 <= last && $8 > top { top = $8 } END { print top }' "$csv"
}
grown=$((($(highest $((count - 2)) "$count") - $(highest 10 12)) / 1024))
[ "$grown" -le "$private_slack_kib" ] || fail "private bytes grew by $grown KiB from captures 10 to 12 to the last three"
echo "private bytes: $grown KiB more at the end than at captures 10 to 12"
echo "PASS"
