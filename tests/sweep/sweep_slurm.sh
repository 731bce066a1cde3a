#!/usr/bin/env bash
# A sweep through Slurm: a controller and a node daemon on this machine,
# started here with a configuration of their own and stopped afterwards,
# run the 3 x 3 sweep of the default bodies as a job array; its nine rows
# equal those of the same sweep run one job at a time. The array's folder
# has a name that the shell and Slurm would read otherwise if it were not
# quoted: a space, quotes, a command substitution and Slurm's '%' patterns.
# Usage: sweep_slurm.sh SWEEP RUNNER. Exits 77 (skipped) without Slurm,
# munge or root.
set -euo pipefail
sweep="$1" runner="$2"
work=$(mktemp -d)
fail() { echo "FAIL: $*"; for f in "$work"/log/*; do echo "== $f"; tail -n 20 "$f"; done; exit 1; }
# shellcheck source=slurm_daemons.sh
. "$(dirname "$0")/slurm_daemons.sh"

grid=(--preset default --vary step 0,5 1 2 --vary m3 0,000001 0,000005 0,00002 --passes 3000 --runner "$runner")
"$sweep" --out "$work/serial" "${grid[@]}" --jobs 1 2>"$work/log/serial.log" || fail "serial sweep"
out="$work/slurm %a%j 'it\"s' \$(touch pwned)"
"$sweep" --out "$out" "${grid[@]}" --slurm --chunk 2 --sbatch-option "--comment=a \"hostile\" folder #1" --submit --wait \
  2>"$work/log/sweep.log" || fail "Slurm sweep"
# The option reached sbatch as one word, quotes and '#' included.
# (Read whole first: grep -q would stop reading early, and pipefail would take
# scontrol's broken pipe for a failure.)
jobs_shown=$(scontrol show job -o)
grep -q 'Comment=a "hostile" folder #1' <<<"$jobs_shown" || fail "the comment: $jobs_shown"
grep -q -- '--array=0-4' "$out/sweep.sbatch" || fail "nine jobs in chunks of two are not five array tasks"
cmp "$work/serial/results.csv" "$out/results.csv" || fail "Slurm and serial results differ"
# Each task's output stands in the sweep's own folder, under its own name.
for task in 0 1 2 3 4; do [ -f "$out/slurm/task-$task.out" ] || fail "no output of task $task: $(ls -R "$work")"; done
# The tasks start in the folder sbatch ran in; the daemons work in $work.
[ -z "$(find "$work" "$PWD" -name pwned)" ] && [ ! -e /pwned ] || fail "a folder's name ran as a command"
echo ok
