#!/usr/bin/env bash
# The program in a real X server, driven with real mouse and key events:
# open the trajectory window, press Escape and Space, start a run with a real
# click (those earlier keys must not steer it), find the trails on a
# screenshot; then, while another client holds a keyboard grab, pause with
# Backspace, resume with Space and end the run with Escape; end the program
# with "Exit Program", which ends it only when no run is in progress.
#
# Every wait looks for a state, a bounded number of times.
# Usage (DISPLAY set, as by xvfb_run.sh):
#   x11_smoke.sh PATH/TO/trajectories PATH/TO/grab_keyboard
# Exits 77 (skipped) without xdotool or ImageMagick.
set -euo pipefail
program="$1" grabber="$2"
for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "FAIL: DISPLAY is not set"; exit 1; }
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
program_pid="" grabber_pid=""
cleanup() {
  [ -n "$grabber_pid" ] && kill "$grabber_pid" 2>/dev/null || true
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/program.log" 2>/dev/null || true; exit 1; }
tries=100  # each try takes one look (a screenshot, a window search), and at most a short pause

LC_ALL=de_DE.UTF-8 "$program" >"$work/program.log" 2>&1 &  # a decimal comma, as the default texts have
program_pid=$!

window() {  # the id of the program's visible window with the given caption
  for _ in $(seq $tries); do
    for w in $(xdotool search --onlyvisible --class trajectories 2>/dev/null); do
      [ "$(xdotool getwindowname "$w")" = "$1" ] && { echo "$w"; return; }
    done
    sleep 0.05
  done
  fail "no window \"$1\""
}
# The read-out's time line, and the plot area, of the trajectory window
# moved to x = 250, whose client area begins $top rows down (beneath the
# menu bar).
time_shot() { import -window root -crop "135x16+$((250 + 885))+$((top + 220))" +repage "$1"; }
plot_shot() { import -window root -crop "689x694+$((250 + 191))+$top" +repage "$1"; }
# The first white row of the window's left edge: the client area's
# background, beneath the grey menu bar.
client_top() {
  import -window root -crop "1x120+252+0" +repage txt:- | awk -F'[,:]' '/#FFFFFF/ && !found { print $2; found = 1 }'
}

wait_for_trails() {  # bodies 1 and 2, blue and yellow, in the plot area
  for _ in $(seq $tries); do
    plot_shot "$work/plot.png"
    colours=$(convert "$work/plot.png" -unique-colors txt:- | tr -d ' ')
    grep -qi '#0000FF' <<<"$colours" && grep -qi '#FFFF00' <<<"$colours" && return
    sleep 0.05
  done
  fail "no blue and yellow trail pixels"
}
# The time line changes from one look to the next: the run goes on.
wait_until_running() {
  time_shot "$work/before.png"
  for _ in $(seq $tries); do
    time_shot "$work/now.png"
    cmp -s "$work/before.png" "$work/now.png" || return 0
    sleep 0.05
  done
  fail "$1"
}
# The time line stays the same over two looks: the run stands still.
wait_until_still() {
  time_shot "$work/before.png"
  for _ in $(seq $tries); do
    time_shot "$work/now.png"
    cmp -s "$work/before.png" "$work/now.png" && return
    mv "$work/now.png" "$work/before.png"
  done
  fail "$1"
}
wait_for_exit() {
  for _ in $(seq $tries); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$program_pid" 2>/dev/null && fail "$1"
  wait "$program_pid" || fail "the program ended with status $?"
  program_pid=""
}

menu=$(window "Основное меню")
xdotool mousemove --sync --window "$menu" 90 28 click 1  # Program Launch
trajectory=$(window "Расчет траекторий")
xdotool windowmove --sync "$trajectory" 250 0
top=$(client_top)
[ -n "$top" ] || fail "no client area in the trajectory window"

# Keys pressed before the run, with the pointer, and so the focus, outside
# the program's windows: an Escape closing some box, a Space elsewhere.
xdotool mousemove --sync 1275 795
xdotool key Escape space
xdotool mousemove --sync --window "$trajectory" 40 $((top + 14)) click 1  # Draw
wait_for_trails
wait_until_running "the run does not go on after keys pressed before it"

# Another client grabs the keyboard; the run's keys still reach it.
mkfifo "$work/grabber.in" "$work/grabber.out"
"$grabber" <"$work/grabber.in" >"$work/grabber.out" &
grabber_pid=$!
exec 4>"$work/grabber.in"  # its standard input: the grab lasts until this closes
read -r grabbed <"$work/grabber.out" || true
[ "$grabbed" = grabbed ] || fail "the keyboard grab failed"

xdotool key BackSpace
wait_until_still "Backspace did not pause the run while another client held the keyboard"
xdotool key space
wait_until_running "Space did not end the pause while another client held the keyboard"
xdotool key Escape

exec 4>&-
wait "$grabber_pid" || fail "the grabbing client failed"
grabber_pid=""

# "Exit Program" ends the program only once no run is in progress.
xdotool mousemove --sync --window "$menu" 176 140 click 1
wait_for_exit "the run went on after Escape, or Exit Program did not end the program"
echo "ok"
