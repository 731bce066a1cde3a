#!/usr/bin/env python3
"""run_many's speed-up on its own threads: N runs of the same set-up on N
workers against one run alone, for N = 1, 2, 4, 8 and every core, by the
clock (the point is the wall time of many runs at once). Speed-up is
N x (one run's time) / (the N runs' time); on a machine with no other
work it is at most the cores free, so the load average (1 minute) is
printed beside each line, before and after, and so is the processor time
of the round over its wall time: the threads that really ran at once, which
a GIL held while the runs advance would keep near 1.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_run_many_bench.py
(PASSES, default 1 000 000; PRESET, default the window's bodies; ROUNDS,
default 3, the best of which is taken)."""

import os
import time

import trajectories

passes = int(os.environ.get("PASSES", 1_000_000))
preset = os.environ.get("PRESET", "default")
rounds = int(os.environ.get("ROUNDS", 3))
cores = os.cpu_count()


def cpu_seconds():
    times = os.times()
    return times.user + times.system


def best_seconds(work):
    """The least wall time of the rounds, and the processor time over the
    wall time in that round: the threads that really ran at once."""
    best = None
    for _ in range(rounds):
        start, cpu = time.perf_counter(), cpu_seconds()
        work()
        seconds = time.perf_counter() - start
        if best is None or seconds < best[0]:
            best = (seconds, (cpu_seconds() - cpu) / seconds)
    return best


def one_run():
    trajectories.run(preset=preset, passes=passes, kept_passes=1)


def many(count):
    def work():
        ensemble = trajectories.run_many([preset] * count, workers=count, passes=passes, kept_passes=1)
        assert not ensemble.errors and all(run.ended == "normally" for run in ensemble.runs)

    return work


alone, _ = best_seconds(one_run)
print(f"{preset}, {passes} passes a run, {cores} cores; one run alone {alone:.3f} s "
      f"(load {os.getloadavg()[0]:.1f})")
print(f"{'runs':>5} {'workers':>7} {'seconds':>8} {'speed-up':>8} {'per core':>8} {'cpu/wall':>8} "
      f"{'load before':>11} {'load after':>10}")
for count in sorted({1, 2, 4, 8, cores}):
    before = os.getloadavg()[0]
    seconds, busy = best_seconds(many(count))
    speedup = count * alone / seconds
    print(f"{count:>5} {count:>7} {seconds:>8.3f} {speedup:>7.2f}x {speedup / count:>8.2f} {busy:>8.2f} "
          f"{before:>11.1f} {os.getloadavg()[0]:>10.1f}")
