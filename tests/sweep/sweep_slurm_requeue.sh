#!/usr/bin/env bash
# A sweep larger than the cluster's MaxArraySize (10 here) through Slurm,
# its jobs keeping checkpoints: it is split into arrays of at most 10 tasks
# whose outputs keep the tasks' numbers in the sweep; a task requeued in the
# middle (scontrol requeue), one warned of its time limit (the SIGUSR1 that
# the script asks for) and one cancelled (scancel) go on from their
# checkpoints, the cancelled one named CANCELLED by status and run again by
# --retry-failed; a sweep of one job held past a time limit of a minute is
# named TIMEOUT and also goes on from its checkpoint. The gathered tables
# equal those of the same sweeps run here. Usage: sweep_slurm_requeue.sh
# SWEEP RUNNER. Exits 77 (skipped) without Slurm, munge or root.
set -euo pipefail
sweep="$1" runner=$(realpath "$2")
work=$(mktemp -d)
fail() { echo "FAIL: $*"; for f in "$work"/log/*; do echo "== $f"; tail -n 20 "$f"; done; exit 1; }
# The controller keeps ended jobs for an hour, for status to read their
# states where no accounting is kept.
slurm_extra_conf=$'MaxArraySize=10\nMinJobAge=3600'
# shellcheck source=slurm_daemons.sh
. "$(dirname "$0")/slurm_daemons.sh"

# Runners that note each start of a job, with their process and arguments,
# before they run (not the sweep's trial of its options, which runs
# outside the jobs' folders).
for name in starts timed-starts; do
  cat >"$work/runner-$name" <<RUNNER
#!/bin/sh
case "\$PWD" in */jobs/*) echo "\$(basename "\$PWD") \$\$ \$*" >>"$work/$name" ;; esac
exec "$runner" "\$@"
RUNNER
  chmod 755 "$work/runner-$name"
done

masses=(0,000001 0,000002 0,000003 0,000005 0,00001 0,00002 0,00003 0,00005)
grid=(--preset default --vary step 0,5 1 2 --vary m3 "${masses[@]}" --passes 2000000)
"$sweep" --out "$work/local" "${grid[@]}" --runner "$runner" 2>"$work/log/local.log" || fail "local sweep"
timed=(--preset default --vary step 1 --passes 2000000)
"$sweep" --out "$work/timed-local" "${timed[@]}" --runner "$runner" 2>"$work/log/timed-local.log" || fail "local sweep"

# Submitted first: a sweep of one job with a time limit of a minute and no
# requeue, whose runner is stopped after its first checkpoint, so that it
# runs past its limit.
"$sweep" --out "$work/timed" "${timed[@]}" --runner "$work/runner-timed-starts" --checkpoint-every 100000 --requeue-before 0 \
  --slurm --sbatch-option --time=1 --submit >"$work/timed.id" 2>"$work/log/timed.log" || fail "timed sweep"
until [ -f "$work/timed/jobs/0001/checkpoint.state" ]; do sleep 0.01; done
stopped=$(awk '{print $2}' "$work/timed-starts")
kill -STOP "$stopped"

out="$work/slurm"
"$sweep" --out "$out" "${grid[@]}" --runner "$work/runner-starts" --checkpoint-every 100000 --slurm --submit \
  >"$work/ids" 2>"$work/log/sweep.log" || fail "Slurm sweep: $(cat "$work/log/sweep.log")"
# 24 tasks: arrays of 10, 10 and 4, each task's output under its number.
grep -q 'Slurm job arrays: 3 of at most 10 tasks' "$work/log/sweep.log" || fail "split: $(cat "$work/log/sweep.log")"
for part in 1:0-9 2:0-9 3:0-3; do
  grep -qx -- "#SBATCH --array=${part#*:}" "$out/sweep-${part%%:*}.sbatch" || fail "array $part: $(cat "$out/sweep-${part%%:*}.sbatch")"
done
grep -qx -- '#SBATCH --signal=B:USR1@60' "$out/sweep-1.sbatch" || fail "no warning asked for"
grep -qx -- '#SBATCH --requeue' "$out/sweep-1.sbatch" || fail "not requeueable"
mapfile -t ids <"$work/ids"
[ "${#ids[@]}" -eq 3 ] || fail "submitted: ${ids[*]}"

# Task 3 requeued, task 12 cancelled and task 20 warned of its time limit,
# each once its job has written its first checkpoint.
until [ -f "$out/jobs/0004/checkpoint.state" ]; do sleep 0.01; done
scontrol requeue "${ids[0]}_3" || fail "requeue"
until [ -f "$out/jobs/0013/checkpoint.state" ]; do sleep 0.01; done
scancel "${ids[1]}_2" || fail "scancel"
until [ -f "$out/jobs/0021/checkpoint.state" ]; do sleep 0.01; done
scancel --batch --signal=USR1 "${ids[2]}_0" || fail "warning"

# Every task ends, the requeued ones after Slurm has held them a while.
ids_list=$(IFS=,; echo "${ids[*]}")
queued() { squeue -h -j "$1" -o %i 2>/dev/null || true; }
until [ -z "$(queued "$ids_list")" ]; do sleep 0.1; done
"$sweep" status "$out" >"$work/status.csv" 2>"$work/log/status.log" && fail "status with a cancelled job said 0"
grep -qx '0013,failed,[0-9]*,2000000,CANCELLED' "$work/status.csv" || fail "cancelled: $(cat "$work/status.csv")"
grep -q '24 jobs in .*: 23 finished, 0 running, 0 waiting, 0 resumable, 1 failed' "$work/log/status.log" ||
  fail "status: $(cat "$work/log/status.log")"
"$sweep" status "$out" --retry-failed --runner "$work/runner-starts" >/dev/null 2>"$work/log/retry.log" ||
  fail "retry: $(cat "$work/log/retry.log")"
until [ -f "$out/jobs/0013/summary.json" ]; do sleep 0.1; done
until [ -z "$(queued "$ids_list")" ]; do sleep 0.1; done
"$sweep" gather "$out" 2>"$work/log/gather.log" || fail "gather: $(cat "$work/log/gather.log")"
cmp "$work/local/results.csv" "$out/results.csv" || fail "the Slurm table differs from the local one"

# The requeued, cancelled and warned jobs went on from their checkpoints,
# each run once at a time to its end: a first start from the set-up, the
# later ones from the checkpoint.
for job in 0004 0013 0021; do
  starts=$(grep -c "^$job " "$work/starts")
  [ "$starts" -ge 2 ] || fail "$job started $starts times"
  grep "^$job " "$work/starts" | head -1 | grep -q -- '--setup setup.json' || fail "$job: first start"
  ! grep "^$job " "$work/starts" | tail -n +2 | grep -qv -- '--resume checkpoint.state' || fail "$job: $(grep "^$job " "$work/starts")"
done
grep -q 'requeueing Slurm job' "$out/slurm/task-20.out" || fail "task 20 was not requeued: $(cat "$out/slurm/task-20.out")"
for task in $(seq 0 23); do [ -f "$out/slurm/task-$task.out" ] || fail "no output of task $task"; done
# A job not requeued ran once.
[ "$(grep -c '^0001 ' "$work/starts")" -eq 1 ] || fail "0001 ran $(grep -c '^0001 ' "$work/starts") times"

# The timed job: ended by its time limit, named so, and run again from its
# checkpoint to the local table.
until [ -z "$(queued "$(cat "$work/timed.id")")" ]; do sleep 0.1; done
"$sweep" status "$work/timed" >"$work/timed.csv" 2>/dev/null && fail "status of a timed-out job said 0"
grep -qx '0001,failed,[1-9][0-9]*,2000000,TIMEOUT' "$work/timed.csv" || fail "timed out: $(cat "$work/timed.csv")"
"$sweep" status "$work/timed" --retry-failed --runner "$work/runner-timed-starts" >/dev/null 2>"$work/log/timed-retry.log" ||
  fail "retry: $(cat "$work/log/timed-retry.log")"
until [ -f "$work/timed/jobs/0001/summary.json" ]; do sleep 0.1; done
until [ -z "$(squeue -h -o %i)" ]; do sleep 0.1; done
"$sweep" gather "$work/timed" 2>"$work/log/timed-gather.log" || fail "gather: $(cat "$work/log/timed-gather.log")"
cmp "$work/timed-local/results.csv" "$work/timed/results.csv" || fail "the timed table differs from the local one"
echo ok
