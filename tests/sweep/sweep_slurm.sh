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
for tool in slurmctld slurmd munged sbatch parallel runuser; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: starting Slurm daemons needs root"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"
# The daemons are stopped, and their files removed once they have gone (a
# controller still saving its state would leave a folder behind).
cleanup() {
  local pids=()
  for pidfile in "$work"/slurmd.pid "$work"/slurmctld.pid "$work"/munge/munged.pid; do
    [ -s "$pidfile" ] && pids+=("$(cat "$pidfile")")
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  done
  rm -rf "$work" || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/log/*; do echo "== $f"; tail -n 20 "$f"; done; exit 1; }

# munge: a key of its own, its socket in the work folder.
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 2>/dev/null
chown -R munge:munge "$work/munge"
chmod 755 "$work/munge"
chmod 400 "$work/munge/munge.key"
runuser -u munge -- munged --socket="$work/munge/munge.sock" --key-file="$work/munge/munge.key" \
  --log-file="$work/munge/munged.log" --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" ||
  fail "munged did not start"

node=$(hostname -s)
port=$((20000 + ($$ % 5000) * 2))
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=trajectories-test
SlurmctldHost=$node(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.sock
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=sweep Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
slurmctld || fail "slurmctld did not start"
slurmd || fail "slurmd did not start"
for _ in $(seq 600); do sinfo -h -o %t 2>/dev/null | grep -q idle && break; sleep 0.05; done
sinfo -h -o %t | grep -q idle || fail "the node did not come up"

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
