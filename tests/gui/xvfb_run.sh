#!/usr/bin/env bash
# Runs a command with DISPLAY set to a new Xvfb server of its own (and
# XVFB_PID to the server's process, for a command that ends it itself), and
# stops the server afterwards. Usage: xvfb_run.sh COMMAND [ARG...].
# Exits 77 (skipped) without Xvfb.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients;
# reading the pipe waits for that (or for its end, if Xvfb fails).
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! read -r display <"$work/displayfd"; then
  echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$display" XVFB_PID="$xvfb_pid"
unset WAYLAND_DISPLAY
"$@"
