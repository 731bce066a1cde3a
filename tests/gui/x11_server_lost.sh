#!/usr/bin/env bash
# The X server goes away while the program is in a given state, and the
# program must say why in one line on standard error and end with status 1:
#   idle     the main menu open, no run
#   running  a run of the default bodies going on
#   paused   that run paused with Backspace (a pause handles no events)
# The line is Qt's own where Qt handles events when the server goes ("The
# X11 connection broke …"), else the program's ("…: the connection to the X
# server ":N" is lost").
#
# With --openbox the same runs under Debian's openbox, which the script
# starts. Every wait for a state looks a bounded number of times; the end of
# the program is waited for as such.
# Usage (run by xvfb_run.sh, which sets DISPLAY and XVFB_PID):
#   x11_server_lost.sh PATH/TO/trajectories STATE [--openbox]
# Exits 77 (skipped) without xdotool, xwininfo or ImageMagick (or openbox and
# xprop, when asked for).
set -euo pipefail
program="$1" state="$2" manager="${3:-}"
tools="xdotool xwininfo import convert"
[ "$manager" = --openbox ] && tools="$tools openbox xprop"
for tool in $tools; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] && [ -n "${XVFB_PID:-}" ] || { echo "FAIL: DISPLAY and XVFB_PID are not set"; exit 1; }
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
program_pid="" manager_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  {
    echo "FAIL ($state${manager:+, $manager}): $*"
    cat "$work/program.log" 2>/dev/null || true
  } >&2
  exit 1
}
tries=1200  # each try takes one look and at most a short pause

if [ "$manager" = --openbox ]; then
  XDG_CONFIG_HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  manager_pid=$!
  for _ in $(seq $tries); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"
fi

# Settings and Qt's run-time folder of their own: nothing of the user's
# takes part, and Qt has no complaint of its own to print.
mkdir -m 700 "$work/runtime" "$work/config"
XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8 "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window() {  # the id of the program's visible window whose caption starts so
  for _ in $(seq $tries); do
    for w in $(xdotool search --onlyvisible --class trajectories 2>/dev/null); do
      [[ "$(xdotool getwindowname "$w")" == "$1"* ]] && { echo "$w"; return; }
    done
    sleep 0.05
  done
  fail "no window \"$1\""
}

# The trajectory window's client area starts at (left, top) of the screen.
left=0 top=0
shot() { import -window root -crop "$1+$((left + $2))+$((top + $3))" +repage "$4"; }
time_shot() { shot 135x16 885 220 "$1"; }  # the read-out's time line
plot_shot() { shot 689x694 191 0 "$1"; }
# Until the look changes: the window shows something new.
wait_until_changing() {
  "$1" "$work/before.png"
  for _ in $(seq $tries); do
    "$1" "$work/now.png"
    cmp -s "$work/before.png" "$work/now.png" || return 0
    sleep 0.05
  done
  fail "$2"
}
# Until two looks in a row are the same: what it shows stands still.
wait_until_still() {
  "$1" "$work/before.png"
  for _ in $(seq $tries); do
    "$1" "$work/now.png"
    cmp -s "$work/before.png" "$work/now.png" && return
    mv "$work/now.png" "$work/before.png"
  done
  fail "$2"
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

menu=$(window "Основное меню")
launch() { xdotool mousemove --sync --window "$menu" 90 28 click 1; }  # Program Launch
if [ "$state" != idle ]; then
  launch
  trajectory=$(window "Расчет траекторий")
  # The client area: the first white row at the window's left edge, beneath
  # the grey menu bar, found at one place by two looks in a row.
  place() {
    local x y
    x=$(xwininfo -id "$trajectory" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(xwininfo -id "$trajectory" | sed -n 's/^ *Absolute upper-left Y: *//p')
    echo "$x $((y + $(import -window root -crop "1x120+$((x + 2))+$y" +repage txt:- |
      awk -F'[,:]' '/#FFFFFF/ && !found { print $2; found = 1 }')))"
  }
  seen=""
  for _ in $(seq $tries); do
    now=$(place 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" = "$seen" ] && break
    seen=$now
    sleep 0.05
  done
  read -r left top <<<"$seen"
  [ -n "$top" ] || fail "no client area in the trajectory window"
  rows=$((top - $(xwininfo -id "$trajectory" | sed -n 's/^ *Absolute upper-left Y: *//p')))

  xdotool mousemove --sync --window "$trajectory" 40 $((rows + 14)) click 1  # Draw
  wait_for_trails
  case "$state" in
  running) wait_until_changing time_shot "the run does not go on" ;;
  paused)
    wait_until_changing time_shot "the run does not go on"
    xdotool key BackSpace
    wait_until_still time_shot "Backspace did not pause the run"
    ;;
  esac
fi

kill "$XVFB_PID"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 1 ] || fail "the program ended with status $status"
lines=$(grep -c '' "$work/program.log" || true)
[ "$lines" = 1 ] || fail "$lines lines on standard error"
grep -qE '^(The X11 connection broke \(error [0-9]+\)\. Did the X11 server die\?|trajectories: the connection to the X server ":[0-9.]+" is lost)$' "$work/program.log" ||
  fail "the line does not say that the X server has gone"
echo "ok: $(cat "$work/program.log")"
