#!/usr/bin/env bash
# The throughput of a sweep of many short jobs on all cores against one job
# at a time, and what a job costs beyond its run (start-up, set-up file,
# summary). Usage: bench/sweep_bench.sh [BUILD_DIR] (default build).
set -euo pipefail
build="${1:-build}"
sweep=$(realpath "$build/sweep/trajectories-sweep") runner=$(realpath "$build/cli/trajectories-run")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }
calc() { awk "BEGIN { print $1 }"; }

# 40 jobs of PASSES (default 100 000) passes each: the step parameter over a
# linear range.
jobs=(--preset default --vary step lin 1 4 40 --passes "${PASSES:-100000}" --runner "$runner")
t0=$(now); "$sweep" --out "$work/one" "${jobs[@]}" --jobs 1 2>/dev/null; t1=$(now)
"$sweep" --out "$work/all" "${jobs[@]}" --jobs "$(nproc)" 2>/dev/null; t2=$(now)
serial=$(elapsed "$t0" "$t1") parallel=$(elapsed "$t1" "$t2")
printf 'sweep of 40 jobs: one at a time %.2f s, %d at a time %.2f s: throughput x %.2f (goal: at least 1.8 on 2 cores)\n' \
  "$serial" "$(nproc)" "$parallel" "$(calc "$serial / $parallel")"

# The same 40 jobs' runs straight from the shell, against the sweep's run-job.
t3=$(now)
for dir in "$work"/one/jobs/*/; do (cd "$dir" && "$runner" --setup setup.json --passes "${PASSES:-100000}" --every "${PASSES:-100000}" --quiet >/dev/null); done
t4=$(now)
bare=$(elapsed "$t3" "$t4")
printf 'per job: %.1f ms through the sweep, %.1f ms the bare run: %.1f ms overhead (start-up, set-up file, summary, parallel)\n' \
  "$(calc "$serial * 25")" "$(calc "$bare * 25")" "$(calc "($serial - $bare) * 25")"
