#!/usr/bin/env bash
# Sweeps whose jobs keep checkpoints (--checkpoint-every), killed at several
# moments, each the appearance of a job's checkpoint, with SIGKILL of every
# process (as a machine that stops) or SIGTERM of the sweep, then run again:
# the jobs go on from their checkpoints, and the gathered table and every
# job's rows, diagnostics, pairs and events equal, byte for byte, those of
# the sweep never killed and run without checkpoints. status tells the
# killed sweep's jobs apart. Usage: sweep_checkpoints.sh SWEEP RUNNER
set -euo pipefail
sweep="$1" runner=$(realpath "$2")
command -v parallel >/dev/null || { echo "skipped: GNU parallel is not installed"; exit 77; }
work=$(mktemp -d)
pid=""
in_session() { ps -e -o sid=,stat=,pid= | awk -v s="$1" -v skip="$2" '$1 == s && $2 !~ skip {print $3}'; }
freeze_session() {
  while [ -n "$(in_session "$1" '^[TZ]')" ]; do pkill -STOP -s "$1" 2>/dev/null || true; done
}
kill_session() {
  while [ -n "$(in_session "$1" '^Z')" ]; do pkill -KILL -s "$1" 2>/dev/null || true; done
}
cleanup() { [ -n "$pid" ] && kill_session "$pid"; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A runner that notes each start of a job, with its arguments (not the
# sweep's trial of its options, which runs outside the jobs' folders).
cat >"$work/runner" <<RUNNER
#!/bin/sh
case "\$PWD" in */jobs/*) echo "\$(basename "\$PWD") \$*" >>"$work/starts" ;; esac
exec "$runner" "\$@"
RUNNER
chmod 755 "$work/runner"

grid=(--preset default --vary step 0,5 1 --vary m3 0,000001 0,00002 0,00005 --passes 600000 --every 20000 --csv)
"$sweep" --out "$work/whole" "${grid[@]}" --runner "$runner" --jobs 2 2>"$work/whole.log" || fail "whole sweep: $(cat "$work/whole.log")"

# MOMENT: the job whose checkpoint appearing stops the sweep, and how.
resumed_in_all=0
while read -r job how; do
  out="$work/killed-$job-$how"
  : >"$work/starts"
  setsid "$sweep" --out "$out" "${grid[@]}" --runner "$work/runner" --jobs 2 --checkpoint-every 50000 2>"$out.first" &
  pid=$!
  until [ -f "$out/jobs/$job/checkpoint.state" ]; do kill -0 "$pid" 2>/dev/null || fail "$job: ended first: $(cat "$out.first")"; sleep 0.01; done
  if [ "$how" = kill ]; then
    freeze_session "$pid"
    kill_session "$pid"
  else
    kill -TERM "$pid"
    # Its jobs end with it; none is left to hold a job's lock.
    while [ -n "$(in_session "$pid" '^Z')" ]; do sleep 0.01; done
  fi
  wait "$pid" 2>/dev/null || true
  pid=""
  # status says what the folders hold: a summary, a checkpoint (and its
  # pass), or neither. (The job whose checkpoint was seen may have finished
  # before the sweep was stopped.)
  "$sweep" status "$out" >"$out.status" 2>"$out.glance" || fail "$job $how: status: $(cat "$out.glance")"
  expected="job,state,passes_done,passes_asked,reason"
  finished=0 waiting=0 resumable=0
  for dir in "$out"/jobs/*; do
    if [ -f "$dir/summary.json" ]; then
      row="finished,600000" finished=$((finished + 1))
    elif [ -f "$dir/checkpoint.state" ]; then
      row="resumable,$(sed -n 's/^pass //p' "$dir/checkpoint.state")" resumable=$((resumable + 1))
    else
      row="waiting,0" waiting=$((waiting + 1))
    fi
    expected+=$'\n'"$(basename "$dir"),$row,600000,"
  done
  [ "$(cat "$out.status")" = "$expected" ] || fail "$job $how: $(cat "$out.status") is not $expected"
  resumed_in_all=$((resumed_in_all + resumable))
  grep -q "6 jobs in $out: $finished finished, 0 running, $waiting waiting, $resumable resumable, 0 failed" "$out.glance" ||
    fail "$job $how: $(cat "$out.glance")"
  : >"$work/starts"
  "$sweep" --out "$out" "${grid[@]}" --runner "$work/runner" --jobs 2 --checkpoint-every 50000 2>"$out.log" ||
    fail "$job $how: run again: $(cat "$out.log")"
  cmp "$work/whole/results.csv" "$out/results.csv" || fail "$job $how: the tables differ"
  for f in "$work"/whole/jobs/*/{state.csv,diagnostics.csv,pairs.csv,events.jsonl}; do
    cmp "$f" "$out/${f#"$work"/whole/}" || fail "$job $how: ${f#"$work"/whole/} differs"
  done
  # Each job that had a checkpoint went on from it, and no finished job
  # kept one.
  [ "$(grep -c -- '--resume checkpoint.state' "$work/starts")" -eq "$resumable" ] ||
    fail "$job $how: $resumable resumable, started: $(cat "$work/starts")"
  [ -z "$(find "$out/jobs" -name checkpoint.state)" ] || fail "$job $how: checkpoints left"
done <<MOMENTS
0001 kill
0002 term
0004 kill
0006 term
MOMENTS

# A job whose checkpoint was damaged since is refused with its reason and
# named failed by status; its checkpoint removed, --retry-failed runs it
# again from its start, with progress lines, and the table is complete.
out="$work/damaged"
setsid "$sweep" --out "$out" "${grid[@]}" --runner "$runner" --jobs 2 --checkpoint-every 50000 2>"$out.first" &
pid=$!
until [ -f "$out/jobs/0002/checkpoint.state" ]; do kill -0 "$pid" 2>/dev/null || fail "ended first: $(cat "$out.first")"; sleep 0.01; done
freeze_session "$pid"
kill_session "$pid"
wait "$pid" 2>/dev/null || true
pid=""
sed -i '4s/"3"/"4"/' "$out/jobs/0002/checkpoint.state"
status=0
"$sweep" --out "$out" "${grid[@]}" --runner "$runner" --jobs 2 --checkpoint-every 50000 2>"$out.log" || status=$?
[ "$status" -eq 1 ] || fail "a damaged checkpoint: status $status: $(cat "$out.log")"
status=0
"$sweep" status "$out" >"$out.status" 2>"$out.glance" || status=$?
[ "$status" -eq 1 ] || fail "status of a failed job: $status"
grep -q '^0002,failed,[1-9][0-9]*,600000,.*checkpoint' "$out.status" || fail "damaged: $(cat "$out.status")"
grep -q ': 5 finished, 0 running, 0 waiting, 0 resumable, 1 failed' "$out.glance" || fail "$(cat "$out.glance")"
rm "$out/jobs/0002/checkpoint.state"
"$sweep" status "$out" --retry-failed --runner "$runner" >/dev/null 2>"$out.retry" || fail "retry: $(cat "$out.retry")"
grep -qx 'progress: 1 of 1 jobs finished' "$out.retry" || fail "no progress line: $(cat "$out.retry")"
"$sweep" gather "$out" 2>"$out.gather" || fail "gather: $(cat "$out.gather")"
cmp "$work/whole/results.csv" "$out/results.csv" || fail "the table after the retry differs"
echo ok
