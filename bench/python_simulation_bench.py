#!/usr/bin/env python3
"""The pass rate of a Simulation advancing in chunks of 10 000 passes against
the runner's on the same set-up (the runner keeping only its last rows), the
best of a few rounds each, in CPU time, which a busy machine disturbs less
than the clock: the runner's process, less that of a one-pass run, against
this process's (the run and the interpreter take turns on one thread).
Goal: at least 95 % of the runner's rate. Then a notebook's loop, which
advances a few passes and reads the state each time: the cost per pass of
advance(1) and advance(10) with a state read, as a multiple of the runner's
(goal for advance(10): at most 1.5).

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_simulation_bench.py [BUILD_DIR]
(PASSES, default 2 000 000; PRESET, default the window's bodies)."""

import os
import resource
import subprocess
import sys
import time

import trajectories

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runner = os.path.join(build, "cli", "trajectories-run")
passes = int(os.environ.get("PASSES", 2_000_000))
preset = os.environ.get("PRESET", "default")
chunk = 10_000
rounds = 7


def children_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def runner_process_seconds(*arguments):
    start = children_seconds()
    subprocess.run([runner, "--preset", preset, "--quiet", *arguments], check=True, stdout=subprocess.DEVNULL)
    return children_seconds() - start


def runner_seconds(*options):
    return runner_process_seconds("--passes", str(passes), "--every", str(passes), *options)


def startup_seconds():
    return runner_process_seconds("--passes", "1")


def simulation_seconds(events=False):
    simulation = trajectories.Simulation(preset=preset, events=events)
    start = time.process_time()
    for _ in range(passes // chunk):
        simulation.advance(chunk)
    seconds = time.process_time() - start
    simulation.close()
    return seconds


def notebook_seconds(chunk, loop_passes):
    simulation = trajectories.Simulation(preset=preset)
    start = time.process_time()
    for _ in range(loop_passes // chunk):
        simulation.advance(chunk)
        simulation.state
    seconds = time.process_time() - start
    simulation.close()
    return seconds


def run_seconds():
    start = time.process_time()
    trajectories.run(preset=preset, passes=passes, every=passes, summary=False)
    return time.process_time() - start


startup = min(startup_seconds() for _ in range(rounds))
seconds = {
    "runner": min(runner_seconds() for _ in range(rounds)) - startup,
    "Simulation": min(simulation_seconds() for _ in range(rounds)),
    "run()": min(run_seconds() for _ in range(rounds)),
    "runner --events": min(runner_seconds("--events", os.devnull) for _ in range(rounds)) - startup,
    "Simulation(events=True)": min(simulation_seconds(events=True) for _ in range(rounds)),
}
print(f"{passes} passes of '{preset}', CPU time (runner start-up of {startup * 1000:.1f} ms taken off)")
for name, base in (("runner", "runner"), ("Simulation", "runner"), ("run()", "runner"),
                   ("runner --events", "runner --events"), ("Simulation(events=True)", "runner --events")):
    rate = passes / seconds[name]
    print(f"  {name:<24} {rate / 1e6:6.3f} M passes/s  {seconds[base] / seconds[name] * 100:6.1f} % of {base}")
runner_per_pass = seconds["runner"] / passes
loop_passes = passes // 10
for chunk in (1, 10):
    per_pass = min(notebook_seconds(chunk, loop_passes) for _ in range(rounds)) / loop_passes
    print(f"  advance({chunk}) and state    {per_pass * 1e9:7.0f} ns per pass  {per_pass / runner_per_pass:6.2f} x the runner's")
