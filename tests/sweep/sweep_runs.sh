#!/usr/bin/env bash
# Whole sweeps on this machine: a 3 x 3 sweep of the default bodies (step
# parameter x body 3's mass) gives the same nine rows run one job at a time
# and two at a time; a sweep killed half-way completes when run again,
# without running a finished job again; jobs whose inputs fail record their
# messages, and the sweep completes and says how many. Usage: sweep_runs.sh
# SWEEP RUNNER
set -euo pipefail
sweep="$1" runner="$2"
command -v parallel >/dev/null || { echo "skipped: GNU parallel is not installed"; exit 77; }
work=$(mktemp -d)
pid=""
# The processes of a session that still run or sleep, stopped ones too (a
# zombie has let go of its files and locks), and those not stopped.
in_session() { ps -e -o sid=,stat=,pid= | awk -v s="$1" -v skip="$2" '$1 == s && $2 !~ skip {print $3}'; }
# pkill signals the processes it found in /proc one by one, so a process
# started meanwhile (parallel starting a job, a job starting its runner)
# escapes it: a session is frozen, or ended, once no process of it is left
# running, or left at all.
freeze_session() {
  while [ -n "$(in_session "$1" '^[TZ]')" ]; do pkill -STOP -s "$1" 2>/dev/null || true; done
}
# Every process of a session of its own ended, as a machine that stops would
# end them (parallel runs each job in a process group of its own).
kill_session() {
  while [ -n "$(in_session "$1" '^Z')" ]; do pkill -KILL -s "$1" 2>/dev/null || true; done
}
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
until [ "$(finished)" -ge 3 ]; do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
# Frozen first, so that no further job finishes between the look and the
# kill; then the sweep is run again only once none of its processes is left
# to hold a job's lock.
freeze_session "$pid"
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

# Jobs whose inputs fail keep their messages and the others run on; the
# table is written, and the sweep says how many failed and exits 3. A text
# of the base set-up file is named as the file has it, not as the runs read
# it with their own separator (the default base with x1 in a full stop, run
# in a full-stop locale, reads "0,2").
sed 's/"0,2"/"0.2"/' "$work/serial/base.json" >"$work/full-stop-x1.json"
while IFS='|' read -r base step failed rows; do
  out="$work/failing-$failed"
  status=0
  # shellcheck disable=SC2086 # the words of a case
  LC_ALL=C.UTF-8 "$sweep" --out "$out" $base --vary step $step --passes 1000 --runner "$runner" --jobs 2 \
    2>"$out.log" || status=$?
  [ "$status" -eq 3 ] || fail "$base: status $status: $(cat "$out.log")"
  said="trajectories-sweep: $failed of 2 jobs ended with an input error before their first pass;"
  grep -qxF "$said their messages are in $out/results.csv" "$out.log" || fail "$base: the count: $(cat "$out.log")"
  [ "$(tail -n +2 "$out/results.csv" | cut -d, -f1,2,14- | paste -sd' ')" = "$rows" ] ||
    fail "$base: the rows: $(cat "$out/results.csv")"
done <<CASES
--preset default|0 1|1|0001,0,error,Floating point division by zero 0002,1,normally,
--setup $work/full-stop-x1.json|1 2|2|0001,1,error,'0.2' is not a valid floating point value 0002,2,error,'0.2' is not a valid floating point value
CASES
echo ok
