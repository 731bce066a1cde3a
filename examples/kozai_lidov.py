#!/usr/bin/env python3
"""The Kozai-Lidov triple: a close binary inclined 65 degrees to a distant
third body trades eccentricity for inclination in slow cycles. Plots the
inner pair's e and inclination over time, and saves the run's picture.

Usage: python3 examples/kozai_lidov.py [PASSES] (default 40 000 000, about
half a minute); writes kozai_lidov.png and kozai_lidov_trails.png."""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import trajectories

passes = int(sys.argv[1]) if len(sys.argv) > 1 else 40_000_000
samples = 400

# The pair table every passes/samples passes, as the runner's --pairs.
run = trajectories.run(preset="kozai-lidov", passes=passes, every=max(1, passes // samples), pairs=True, summary=False,
                       check=True)
inner = run.pairs[(run.pairs["i"] == 1) & (run.pairs["j"] == 2)]
t = inner["t"].astype(np.float64)  # Matplotlib plots doubles

figure, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(8, 6))
top.plot(t, inner["e"].astype(np.float64))
top.set_ylabel("inner eccentricity e")
bottom.plot(t, inner["inc"].astype(np.float64), color="tab:red")
bottom.set_ylabel("inner inclination (degrees)")
bottom.set_xlabel("t")
figure.suptitle(f"Kozai\u2013Lidov triple, {passes:,} passes")
figure.savefig("kozai_lidov.png", dpi=100)

# The trails as the window draws them, from a simulation of the same run.
simulation = trajectories.Simulation(preset="kozai-lidov")
simulation.advance(min(passes, 2_000_000))
simulation.save_png("kozai_lidov_trails.png")
print(f"e from {inner['e'][0]:.4f} to at most {inner['e'].max():.4f}; "
      f"inclination from {inner['inc'][0]:.2f} down to {inner['inc'].min():.2f} degrees")
