#!/usr/bin/env python3
"""What keeping a Simulation costs: the bytes of its pickle, and the CPU time
of pickle.dumps, pickle.loads, save() and load(), the mean of a few rounds
each, for a simulation after PASSES passes (default 1 000 000) of PRESET
(default kozai-lidov), plain and with events and a view. Most of it is the
PNG of its pictures.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_saving_bench.py"""

import os
import pickle
import tempfile
import time

import trajectories

passes = int(os.environ.get("PASSES", 1_000_000))
preset = os.environ.get("PRESET", "kozai-lidov")
rounds = 20


def mean_milliseconds(action):
    start = time.process_time()
    for _ in range(rounds):
        action()
    return (time.process_time() - start) / rounds * 1e3


def measure(label, **keywords):
    simulation = trajectories.Simulation(preset=preset, **keywords)
    simulation.advance(passes)
    payload = pickle.dumps(simulation)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "simulation.state")
        saving = mean_milliseconds(lambda: simulation.save(path))
        loading = mean_milliseconds(lambda: trajectories.load(path))
    print(f"{label}: {len(payload) / 1e3:.1f} kB; dumps {mean_milliseconds(lambda: pickle.dumps(simulation)):.1f} ms, "
          f"loads {mean_milliseconds(lambda: pickle.loads(payload)):.1f} ms, save {saving:.1f} ms, "
          f"load {loading:.1f} ms")
    simulation.close()


measure(f"{preset}, {passes} passes")
measure(f"{preset}, {passes} passes, events and a view", events=True, view="centre-of-mass")
