#!/usr/bin/python3
"""What keeping a run's state costs, as whole runner processes.

1. --checkpoint-every 1000000 against no checkpoint: the default bodies for
   PASSES passes (6 000 000 unless given), both commands run in turn ROUNDS
   times (9 unless given), user + system CPU time of each; the ratio of the
   medians (goal: below 1.02).
2. Reaching a pass through an archive: an archive of 1000 snapshots (the
   count of a 10^9-pass run with one every 10^6), and the wall time of
   --resume ARCHIVE --at-pass P, which indexes the archive, reads and checks
   one snapshot and runs the passes after it (goal: about a second for any
   pass; here fewer than 1000 passes follow the snapshot, and the time that
   up to 10^6 passes would add is printed beside it).

Usage: bench/checkpoint_bench.py [BUILD_DIR]
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runner = os.path.realpath(os.path.join(build, "cli", "trajectories-run"))
passes = int(os.environ.get("PASSES", "6000000"))
rounds = int(os.environ.get("ROUNDS", "9"))
common = [runner, "--quiet", "--decimal-separator", ".", "--every", str(passes)]


def cpu_seconds(args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


with tempfile.TemporaryDirectory() as work:
    plain = common + ["--passes", str(passes)]
    kept = plain + ["--checkpoint", os.path.join(work, "cp"), "--checkpoint-every", "1000000"]
    times = {"plain": [], "kept": []}
    for _ in range(rounds):
        times["plain"].append(cpu_seconds(plain))
        times["kept"].append(cpu_seconds(kept))
    ratios = [k / p for p, k in zip(times["plain"], times["kept"])]
    print(f"{passes} passes, {rounds} rounds in turn, user+system CPU: no checkpoint median "
          f"{statistics.median(times['plain']):.3f} s, --checkpoint-every 1000000 median "
          f"{statistics.median(times['kept']):.3f} s: ratio {statistics.median(times['kept']) / statistics.median(times['plain']):.4f} "
          f"(pair by pair: median {statistics.median(ratios):.4f}, from {min(ratios):.4f} to {max(ratios):.4f}; goal below 1.02)")

    archive = os.path.join(work, "ar")
    subprocess.run(common[:4] + ["--passes", "1000000", "--every", "1000000", "--archive", archive,
                                 "--archive-every", "1000"], check=True, stdout=subprocess.DEVNULL)
    size = os.path.getsize(archive)
    walls = []
    for at in (1, 250500, 500999, 999999):
        t0 = time.monotonic()
        subprocess.run(common[:4] + ["--every", "1000000", "--resume", archive, "--at-pass", str(at)], check=True,
                       stdout=subprocess.DEVNULL)
        walls.append(time.monotonic() - t0)
    per_pass = statistics.median(times["plain"]) / passes
    print(f"archive of 1001 snapshots ({size / 1e6:.1f} MB): --resume --at-pass takes {min(walls) * 1000:.1f} to "
          f"{max(walls) * 1000:.1f} ms of wall time; up to 10^6 passes after the snapshot would add "
          f"{per_pass * 1e6:.2f} s at this machine's pass rate")
