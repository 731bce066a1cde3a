#!/usr/bin/env bash
# Without a display the program says why in one line on standard error and
# exits with status 1, before the toolkit would abort.
# Usage: no_display.sh PATH/TO/trajectories
set -uo pipefail
program="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# case NAME EXPECTED-WORDS -- ENV-AND-ARGS...: runs the program with a clean
# display environment plus ENV-AND-ARGS.
case_() {
  local name="$1" words="$2"; shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" \
    </dev/null >"$work/out" 2>"$work/err"
  local got=$?
  local lines; lines=$(wc -l <"$work/err")
  if [ "$got" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$work/out" ] || ! grep -q -- "$words" "$work/err"; then
    echo "FAIL $name: status $got, $lines lines on standard error, expected 1 line with \"$words\":"
    cat "$work/err" "$work/out"
    status=1
  else
    echo "ok $name: $(cat "$work/err")"
  fi
}

case_ "no display at all" "DISPLAY is not set" -- "$program"
case_ "a display nobody serves" ":65533" -- DISPLAY=:65533 "$program"
case_ "a malformed display" "no-such-display" -- DISPLAY=no-such-display "$program"
case_ "an unknown platform" "bogus" -- QT_QPA_PLATFORM=bogus "$program"
case_ "an unknown platform on the command line" "bogus" -- DISPLAY=:65533 "$program" -platform bogus
case_ "no display at all in a Wayland session" "Wayland\|wayland" -- XDG_SESSION_TYPE=wayland "$program"
exit $status
