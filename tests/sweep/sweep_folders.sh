#!/usr/bin/env bash
# Sweep folders as users meet them: names the shell would read otherwise,
# folders in use, folders that are not sweeps, base files edited between
# runs, damaged job folders, runners that cannot start, texts the runs
# cannot read, and sweeps stopped by a signal. Locks are held here with
# flock(1), which takes the same lock as the sweep, so no test waits for a
# time.
# Usage: sweep_folders.sh SWEEP RUNNER
set -euo pipefail
sweep=$(realpath "$1") runner=$(realpath "$2")
for tool in parallel flock; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pid="" session=""
# A sweep killed outright leaves GNU parallel and its jobs running: they are
# ended by the session the test started the sweep in.
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$session" ] && pkill -KILL -s "$session" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"
small=(--preset default --passes 300 --runner "$runner")

# A folder whose name holds a space, quotes, '%' and a command substitution.
hostile="$work/a b%c 'q\"' \$(touch pwned)"
"$sweep" --out "$hostile" "${small[@]}" --vary step 0,5 1 --jobs 2 2>log || fail "hostile folder: $(cat log)"
[ "$(wc -l <"$hostile/results.csv")" -eq 3 ] || fail "rows: $(cat "$hostile/results.csv")"
[ -z "$(find "$work" -name pwned)" ] || fail "the folder's name ran as a command"
# Each job's command file runs as it stands, from anywhere, and runs the job.
job="$hostile/jobs/0002"
cp "$job/state.csv" expected.csv
rm "$job/state.csv"
(cd / && sh "$job/command") || fail "the command file did not run: $(cat "$job/command")"
cmp expected.csv "$job/state.csv" || fail "the command file ran another run"
# ... and so does the array script, a task at a time as Slurm would run it.
script="$work/s %j 'c'"
"$sweep" --out "$script" "${small[@]}" --vary step 0,5 1 --slurm 2>log || fail "script: $(cat log)"
for task in 0 1; do (cd / && SLURM_ARRAY_TASK_ID=$task sh "$script/sweep.sbatch") || fail "task $task"; done
"$sweep" gather "$script" 2>log || fail "the tasks did not run the jobs: $(cat log)"
cmp <(cut -d, -f2- "$hostile/results.csv") <(cut -d, -f2- "$script/results.csv") || fail "the tasks' table differs"
[ -z "$(find "$work" / -maxdepth 1 -name pwned)" ] || fail "a folder's name ran as a command"
for text in $'a\nb' $'a\rb'; do
  if "$sweep" --out "x$text" "${small[@]}" --vary step 1 2>log; then fail "a line break in --out was taken"; fi
  grep -q 'cannot hold a line break' log || fail "line break refusal: $(cat log)"
  if "$sweep" --out nl "${small[@]}" --vary step 1 --slurm --sbatch-option "--time=1$text#SBATCH x" 2>log; then
    fail "a line break in --sbatch-option was taken"
  fi
done
[ ! -e nl ] || fail "a refused sweep left a folder"

# A sweep folder in use: a second sweep and a gather are refused.
"$sweep" --out held "${small[@]}" --vary step 0,5 1 --jobs 1 2>log || fail "held: $(cat log)"
if flock held/sweep.lock "$sweep" --out held "${small[@]}" --vary step 0,5 1 2>log; then fail "a second sweep ran"; fi
grep -q "is in use by another sweep or gather" log || fail "in use: $(cat log)"
if flock held/sweep.lock "$sweep" gather held 2>log; then fail "a gather ran beside a sweep"; fi
grep -q "is in use by another sweep or gather" log || fail "in use: $(cat log)"

# A folder of the user's own is never a sweep's.
mkdir mine && echo "my table" >mine/results.csv
if "$sweep" --out mine "${small[@]}" --vary step 1 2>log; then fail "swept into the user's folder"; fi
grep -q "holds files but no sweep" log || fail "own folder: $(cat log)"
[ "$(cat mine/results.csv)" = "my table" ] && [ "$(ls mine)" = results.csv ] || fail "the user's folder changed"

# What the runs cannot read is refused before anything is written, with
# status 2: a text in the other decimal separator than the base's (named as
# typed, with its field and the base's separator), a range's end likewise,
# and a field varied twice, by its option and its window name.
while IFS='|' read -r base vary message; do
  status=0
  # shellcheck disable=SC2086 # the words of a case
  "$sweep" --out refused --passes 300 --runner "$runner" $base $vary 2>log || status=$?
  [ "$status" -eq 2 ] || fail "$vary: status $status: $(cat log)"
  [ "$(cat log)" = "trajectories-sweep: $message" ] || fail "$vary: $(cat log)"
  [ ! -e refused ] || fail "$vary: a refused sweep left a folder"
done <<'CASES'
--preset default|--vary m3 0.001 0.002|the field m3 (Edit29): '0.001' is not a valid floating point value (with the decimal separator ',')
--preset figure-eight|--vary vy2 0.5 -0,5|the field vy2 (Edit13): '-0,5' is not a valid floating point value (with the decimal separator '.')
--preset default|--vary step lin 0.5 2 3|'0.5' is not a valid floating point value (with the decimal separator ',')
--preset default|--vary m3 1 2 --vary Edit29 3|the field m3 (Edit29) is varied twice
CASES

# The base's content defines the sweep: an edited base file is refused.
cp held/base.json base.json
"$sweep" --out based --setup base.json --passes 300 --runner "$runner" --vary step 1 2>log || fail "based: $(cat log)"
sed -i 's/"0,2"/"0,25"/' base.json
if "$sweep" --out based --setup base.json --passes 300 --runner "$runner" --vary step 1 2>log; then
  fail "an edited base ran"
fi
grep -q "the base set-up is not the one this sweep began with" log || fail "edited base: $(cat log)"

# A damaged sweep folder: gather names every job folder that is missing,
# extra, damaged or unfinished, writes no table, and leaves no older one.
"$sweep" --out damaged "${small[@]}" --vary step 1 2 3 4 5 6 --jobs 2 2>log || fail "damaged: $(cat log)"
rm -r damaged/jobs/0002
mkdir damaged/jobs/0099
head -c 100 damaged/jobs/0003/summary.json >cut && mv cut damaged/jobs/0003/summary.json
cp damaged/jobs/0001/summary.json damaged/jobs/0004/summary.json
rm damaged/jobs/0005/summary.json
printf 'Edit2\0' >damaged/jobs/0006/varied
if "$sweep" gather damaged 2>log; then fail "gathered an incomplete table"; fi
for expected in "jobs/0002: missing" "jobs/0099: extra, no job of this sweep" \
  "jobs/0003: damaged: summary.json is not whole" "jobs/0004: damaged: summary.json is the summary of another set-up" \
  "jobs/0005: unfinished" "jobs/0006: damaged: its varied texts cannot be read"; do
  grep -qF "damaged/$expected" log || fail "gather did not say '$expected': $(cat log)"
done
[ ! -e damaged/results.csv ] && [ ! -e damaged/figure.png ] || fail "an older table was left"
"$sweep" gather damaged --partial 2>log || fail "partial gather: $(cat log)"
# The rows there are, each job's state in its own words; none for the
# missing job and the one whose varied texts are lost.
grep -q '^0001,1,300,.*,normally,$' damaged/results.csv || fail "the finished job's row: $(cat damaged/results.csv)"
grep -v '^0001,1,300,.*,normally,$' damaged/results.csv | tail -n +2 >rows
diff - rows <<'ROWS' || fail "partial table: $(cat damaged/results.csv)"
0003,3,,,,,,,,,,,,damaged,"summary.json is not whole: line 2, column 83: the text ends inside a string"
0004,4,,,,,,,,,,,,damaged,summary.json is the summary of another set-up
0005,5,,,,,,,,,,,,unfinished,
ROWS
[ -s damaged/figure.png ] || fail "no picture of the partial table"

# A runner that cannot start refuses the sweep before anything is
# written; a job whose runner has gone since it was planned leaves the
# reason in the job.
status=0
"$sweep" --out norunner --preset default --passes 300 --runner "$work/no such runner" --vary step 1 2>log || status=$?
[ "$status" -eq 2 ] || fail "a sweep without its runner: status $status: $(cat log)"
grep -qF "cannot start $work/no such runner: No such file or directory" log || fail "no runner: $(cat log)"
[ ! -e norunner ] || fail "a sweep without its runner left a folder"
"$sweep" --out norunner --preset default --passes 300 --runner "$runner" --vary step 1 --slurm 2>log || fail "$(cat log)"
if "$sweep" run-job --runner "$work/no such runner" norunner/jobs/0001 2>log; then fail "a job without its runner ran"; fi
grep -qF "cannot start $work/no such runner: No such file or directory" norunner/jobs/0001/stderr.txt ||
  fail "the job's error: $(cat norunner/jobs/0001/stderr.txt)"
if "$sweep" gather norunner 2>log; then fail "gathered a job that did not run"; fi
grep -q "jobs/0001: unfinished" log || fail "the unfinished job: $(cat log)"

# A job that another process runs is left to it.
rm held/jobs/0001/summary.json
if flock held/jobs/0001/job.lock "$sweep" run-job --runner "$runner" held/jobs/0001 2>log; then fail "ran a held job"; fi
grep -q "is running elsewhere; left to it" log || fail "held job: $(cat log)"
[ ! -e held/jobs/0001/summary.json ] || fail "a held job ran"
"$sweep" run-job --runner "$runner" held/jobs/0001 2>log || fail "the job once free: $(cat log)"

# SIGTERM and SIGINT end the sweep's running jobs: their runners, which
# hold the jobs' locks, end with them, and no job finishes.
for signal in TERM INT; do
  "$sweep" --out "stopped-$signal" --preset default --passes 1000000000 --every 100000 --runner "$runner" \
    --vary step 1 2 3 --jobs 2 2>log &
  pid=$!
  # Running once a runner has written a state row.
  until [ -n "$(find "stopped-$signal/jobs" -name state.csv -size +0 2>/dev/null)" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the sweep ended early: $(cat log)"
    sleep 0.05
  done
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -ge 128 ] || fail "SIG$signal: the sweep exited $status: $(cat log)"
  grep -q "its running jobs ended" log || fail "SIG$signal: $(cat log)"
  for lock in "stopped-$signal"/jobs/*/job.lock; do flock "$lock" true; done
  [ -z "$(find "stopped-$signal/jobs" -name summary.json)" ] || fail "SIG$signal: a job ran on to its end"
done

# Killed outright, the sweep cannot end its jobs; run again, it leaves the
# jobs still running to them instead of running them a second time.
long=(--out killed --preset default --passes 1000000000 --every 100000 --runner "$runner" --vary step 1 2 --jobs 2)
setsid "$sweep" "${long[@]}" 2>/dev/null &
session=$!
until [ "$(find killed/jobs -name state.csv -size +0 2>/dev/null | wc -l)" -eq 2 ]; do
  kill -0 "$session" 2>/dev/null || fail "the sweep to kill ended early"
  sleep 0.05
done
kill -KILL "$session"
wait "$session" 2>/dev/null || true
if "$sweep" "${long[@]}" 2>log; then fail "the jobs still running counted as finished"; fi
[ "$(grep -c "is running elsewhere; left to it" log)" -eq 2 ] || fail "ran a job twice at once: $(cat log)"
echo ok
