#!/usr/bin/env bash
# The program in a real X server, driven with real mouse and key events:
# open the trajectory window, press Escape and Space while another client
# holds the keyboard, start a run with a real click (those earlier keys must
# not steer it), find the trails on a
# screenshot; close a context menu with Escape, which must not end the run;
# then, while another client holds a keyboard grab, pause with
# Backspace, resume with Space and end the run with Escape; end the program
# with "Exit Program", which ends it only when no run is in progress.
#
# With --openbox the same runs under a real window manager, Debian's openbox,
# which the script starts: the windows get frames, and the shots are taken
# where the client area really is.
#
# Every wait looks for a state, a bounded number of times.
# Usage (DISPLAY set, as by xvfb_run.sh):
#   x11_smoke.sh PATH/TO/trajectories PATH/TO/grab_keyboard [--openbox]
# Exits 77 (skipped) without xdotool, xwininfo or ImageMagick (or openbox and
# xprop, when asked for).
set -euo pipefail
program="$1" grabber="$2" manager="${3:-}"
tools="xdotool xwininfo import convert"
[ "$manager" = --openbox ] && tools="$tools openbox xprop"
for tool in $tools; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "FAIL: DISPLAY is not set"; exit 1; }
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d)
program_pid="" grabber_pid="" manager_pid=""
cleanup() {
  [ -n "$grabber_pid" ] && kill "$grabber_pid" 2>/dev/null || true
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {  # with the program's windows as they stand, and its output; on
  # standard error, so that a failure inside $(...) is seen too
  {
    echo "FAIL: $*"
    for w in $(xdotool search --onlyvisible --class trajectories 2>/dev/null); do
      echo "window: $(xdotool getwindowname "$w")"
    done
    cat "$work/program.log" 2>/dev/null || true
  } >&2
  exit 1
}
tries=1200  # each try takes one look (a screenshot, a window search), and at most a short pause;
# a state reached ends the wait at once, so the bound only matters on a busy machine

if [ "$manager" = --openbox ]; then
  # Its own configuration folder, so that no user's settings take part.
  XDG_CONFIG_HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  manager_pid=$!
  for _ in $(seq $tries); do  # it manages the screen once it names itself on the root window
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"
fi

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
# The read-out's time line, and the plot area, of the trajectory window,
# whose client area starts at (left, top) of the screen, $rows rows beneath
# the top of the window's own area (under the menu bar).
left=0 top=0 rows=0
time_shot() { import -window root -crop "135x16+$((left + 885))+$((top + 220))" +repage "$1"; }
plot_shot() { import -window root -crop "689x694+$((left + 191))+$((top + 0))" +repage "$1"; }
# The first white row at the window's left edge, from its top: the client
# area's background, beneath the grey menu bar.
client_rows() {
  import -window root -crop "1x120+$((left + 2))+$top" +repage txt:- |
    awk -F'[,:]' '/#FFFFFF/ && !found { print $2; found = 1 }'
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
# Without a window manager the client area is where the window was moved;
# with one, the frame may be, and the client area lies inside it. (xwininfo
# gives the window's place on the screen; xdotool adds the offset in the
# frame once more.)
# A window is visible once it is mapped, which may come before it is first
# painted: look until two looks in a row find the client area at one place.
place() {
  left=$(xwininfo -id "$trajectory" | sed -n 's/^ *Absolute upper-left X: *//p')
  top=$(xwininfo -id "$trajectory" | sed -n 's/^ *Absolute upper-left Y: *//p')
  rows=$(client_rows)
  echo "$left $top $rows"
}
seen=""
for _ in $(seq $tries); do
  now=$(place)
  [ -n "$(cut -d' ' -f3 <<<"$now")" ] && [ "$now" = "$seen" ] && break
  seen=$now
  sleep 0.05
done
read -r left top rows <<<"$seen"
[ -n "$rows" ] || fail "no client area in the trajectory window"
top=$((top + rows))

# Another client that holds the keyboard until release_keyboard. While it
# does, keys go to it and not to the program's focused control, as they go
# to another program; the run still hears them.
grab_keyboard() {
  rm -f "$work/grabber.in" "$work/grabber.out"
  mkfifo "$work/grabber.in" "$work/grabber.out"
  "$grabber" <"$work/grabber.in" >"$work/grabber.out" &
  grabber_pid=$!
  exec 4>"$work/grabber.in"  # its standard input: the grab lasts until this closes
  read -r grabbed <"$work/grabber.out" || true
  [ "$grabbed" = grabbed ] || fail "the keyboard grab failed"
}
release_keyboard() {
  exec 4>&-
  wait "$grabber_pid" || fail "the grabbing client failed"
  grabber_pid=""
}

# Keys pressed before the run, elsewhere: an Escape closing some box, a
# Space in another program. (Moving the pointer away is not enough: a window
# manager keeps the focus on the window clicked last, where the Space would
# press the focused Draw and start a second run.)
xdotool mousemove --sync 1275 795
grab_keyboard
xdotool key Escape space
release_keyboard
xdotool mousemove --sync --window "$trajectory" 40 $((rows + 14)) click 1  # Draw
wait_for_trails
wait_until_running "the run does not go on after keys pressed before it"

# The Escape that closes a context menu is the menu's: the run goes on.
visible_windows() { xdotool search --onlyvisible --class trajectories 2>/dev/null | wc -l; }
before=$(visible_windows)
xdotool mousemove --sync --window "$trajectory" 960 $((rows + 100)) click 3  # the read-out column's menu
for _ in $(seq $tries); do [ "$(visible_windows)" -gt "$before" ] && break; sleep 0.05; done
[ "$(visible_windows)" -gt "$before" ] || fail "no context menu on the read-out column"
xdotool key Escape
for _ in $(seq $tries); do [ "$(visible_windows)" -eq "$before" ] && break; sleep 0.05; done
[ "$(visible_windows)" -eq "$before" ] || fail "Escape did not close the context menu"
wait_until_running "the Escape that closed a context menu ended the run"

# Another client grabs the keyboard; the run's keys still reach it.
grab_keyboard

xdotool key BackSpace
wait_until_still "Backspace did not pause the run while another client held the keyboard"
xdotool key space
wait_until_running "Space did not end the pause while another client held the keyboard"
xdotool key Escape
release_keyboard

# The run has ended once the title no longer says it is running.
for _ in $(seq $tries); do
  [[ "$(xdotool getwindowname "$trajectory")" != *running* ]] && break
  sleep 0.05
done
[[ "$(xdotool getwindowname "$trajectory")" != *running* ]] || fail "Escape did not end the run"

# "Exit Program" ends the program only once no run is in progress. A window
# manager may have stacked the trajectory window over the main menu.
[ "$manager" = --openbox ] && xdotool windowactivate --sync "$menu"
xdotool mousemove --sync --window "$menu" 176 140 click 1
wait_for_exit "the run went on after Escape, or Exit Program did not end the program"
echo "ok"
