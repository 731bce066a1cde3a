#!/usr/bin/env bash
# The program in a real X server: open the trajectory window, start a run
# with a real click, find the trails on a screenshot, end the run with a real
# Escape key event, and end the program with "Exit Program".
# Usage: x11_smoke.sh PATH/TO/trajectories. Exits 77 (skipped) without Xvfb.
set -euo pipefail
program="$1"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

LC_ALL=de_DE.UTF-8 "$program" >"$work/program.log" 2>&1 &  # a decimal comma, as the default texts have
program_pid=$!

window() {  # the id of the program's visible window with the given caption
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --class trajectories 2>/dev/null); do
      [ "$(xdotool getwindowname "$w")" = "$1" ] && { echo "$w"; return; }
    done
    sleep 0.05
  done
  fail "no window \"$1\""
}
shot() {  # shot FILE X Y W H: a part of the screen
  import -window root -crop "$4x$5+$2+$3" +repage "$1"
}

menu=$(window "Основное меню")
xdotool mousemove --sync --window "$menu" 90 28 click 1  # Program Launch
trajectory=$(window "Расчет траекторий")
xdotool windowmove --sync "$trajectory" 250 0
sleep 0.3
xdotool mousemove --sync --window "$trajectory" 40 14 click 1  # Draw
sleep 1.5

# The trails of bodies 1 and 2, blue and yellow, in the plot area.
shot "$work/plot.png" $((250 + 191)) 0 689 694
colours=$(convert "$work/plot.png" -unique-colors txt:- | tr -d ' ')
grep -qi '#0000FF' <<<"$colours" || fail "no blue trail pixel"
grep -qi '#FFFF00' <<<"$colours" || fail "no yellow trail pixel"

# The read-out's time goes on while the run goes on ...
shot "$work/time1.png" $((250 + 885)) 220 135 16
sleep 0.5
shot "$work/time2.png" $((250 + 885)) 220 135 16
cmp -s "$work/time1.png" "$work/time2.png" && fail "the run does not advance"

# ... and stands still once a real Escape has ended it, pressed with the
# pointer, and so the focus, outside the program's windows.
xdotool mousemove --sync 1275 795
xdotool key Escape
sleep 0.5
shot "$work/time3.png" $((250 + 885)) 220 135 16
sleep 0.5
shot "$work/time4.png" $((250 + 885)) 220 135 16
cmp -s "$work/time3.png" "$work/time4.png" || fail "Escape did not end the run"

# The program still responds: "Exit Program" ends it.
xdotool mousemove --sync --window "$menu" 176 140 click 1
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$program_pid" 2>/dev/null && fail "Exit Program did not end the program"
wait "$program_pid" || fail "the program ended with status $?"
program_pid=""
echo "ok"
