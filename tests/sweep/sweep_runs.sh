#!/usr/bin/env bash
# Whole sweeps on this machine: a 3 x 3 sweep of the default bodies (step
# parameter x body 3's mass) gives the same nine rows run one job at a time
# and two at a time; a sweep killed half-way completes when run again,
# without running a finished job again; a job whose inputs fail records its
# message and the sweep completes. Usage: sweep_runs.sh SWEEP RUNNER
set -euo pipefail
sweep="$1" runner="$2"
command -v parallel >/dev/null || { echo "skipped: GNU parallel is not installed"; exit 77; }
work=$(mktemp -d)
pid=""
# Every process of a session of its own, as a machine that stops would end
# them (parallel runs each job in a process group of its own).
kill_session() { pkill -KILL -s "$1" 2>/dev/null || true; }
cleanup() { [ -n "$pid" ] && kill_session "$pid"; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

grid=(--preset default --vary step 0,5 1 2 --vary m3 0,000001 0,000005 0,00002 --runner "$runner")

"$sweep" --out "$work/serial" "${grid[@]}" --passes 3000 --jobs 1 2>"$work/serial.log" || fail "serial sweep: $(cat "$work/serial.log")"
"$sweep" --out "$work/parallel" "${grid[@]}" --passes 3000 --jobs 2 2>"$work/parallel.log" || fail "parallel sweep: $(cat "$work/parallel.log")"
[ "$(wc -l <"$work/serial/results.csv")" -eq 10 ] || fail "not nine rows: $(cat "$work/serial/results.csv")"
cmp "$work/serial/results.csv" "$work/parallel/results.csv" || fail "serial and parallel results differ"
grep -q ',normally,$' "$work/serial/results.csv" || fail "no run ended normally"
[ -s "$work/serial/figure.png" ] || fail "no picture"

# The same sweep again into the same folder runs nothing and changes nothing.
before=$(stat -c '%i %Y' "$work/serial"/jobs/*/summary.json)
"$sweep" --out "$work/serial" "${grid[@]}" --passes 3000 --jobs 2 2>"$work/again.log" || fail "second run: $(cat "$work/again.log")"
grep -q '9 jobs in .*, 0 to run' "$work/again.log" || fail "ran finished jobs again: $(cat "$work/again.log")"
[ "$before" = "$(stat -c '%i %Y' "$work/serial"/jobs/*/summary.json)" ] || fail "finished summaries were rewritten"
# ... and a different sweep there is refused.
if "$sweep" --out "$work/serial" "${grid[@]}" --passes 4000 2>"$work/other.log"; then fail "another sweep took the folder"; fi
grep -q 'holds another sweep' "$work/other.log" || fail "refusal: $(cat "$work/other.log")"

# Killed once three jobs have finished, as a machine that stops would kill it.
setsid "$sweep" --out "$work/killed" "${grid[@]}" --passes 1000000 --jobs 2 2>/dev/null &
pid=$!
finished() { find "$work/killed/jobs" -name summary.json 2>/dev/null | wc -l; }
for _ in $(seq 6000); do [ "$(finished)" -ge 3 ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
# Frozen at once, so that no further job finishes between the look and the kill.
pkill -STOP -s "$pid" 2>/dev/null || true
kill_session "$pid"
wait "$pid" 2>/dev/null || true
pid=""
done_before=$(finished)
[ "$done_before" -ge 3 ] && [ "$done_before" -lt 9 ] || fail "$done_before jobs had finished when the sweep was killed"
kept=$(for f in "$work/killed"/jobs/*/summary.json; do stat -c '%n %i %Y' "$f"; done)
"$sweep" --out "$work/killed" "${grid[@]}" --passes 1000000 --jobs 2 2>"$work/resume.log" || fail "resumed sweep: $(cat "$work/resume.log")"
grep -q "9 jobs in .*, $((9 - done_before)) to run" "$work/resume.log" || fail "resume: $(cat "$work/resume.log")"
while read -r name inode mtime; do
  [ "$(stat -c '%i %Y' "$name")" = "$inode $mtime" ] || fail "$name was run again"
done <<<"$kept"
[ "$(finished)" -eq 9 ] || fail "only $(finished) of 9 jobs finished after the resume"

# A job whose inputs fail keeps its message; the others run on.
"$sweep" --out "$work/failing" --preset default --vary step 0 1 --passes 1000 --runner "$runner" --jobs 2 \
  2>"$work/failing.log" || fail "sweep with a failing job: $(cat "$work/failing.log")"
grep -q '^0001,0,.*,error,Floating point division by zero$' "$work/failing/results.csv" ||
  fail "the failing job's row: $(cat "$work/failing/results.csv")"
grep -q '^0002,1,.*,normally,$' "$work/failing/results.csv" || fail "the other job's row: $(cat "$work/failing/results.csv")"
echo ok
