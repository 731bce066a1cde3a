#!/usr/bin/env python3
"""A small grid of set-ups: the stable circumbinary planet started at a
range of distances and speeds; for each start, whether it escaped, when it
first came close to a star, and how well energy was kept. Prints the table
as CSV.

Usage: python3 examples/grid.py [PASSES] (default 200 000 per run)."""

import csv
import sys

import numpy as np

import trajectories

passes = int(sys.argv[1]) if len(sys.argv) > 1 else 200_000
base = next(p for p in trajectories.presets() if p["id"] == "circumbinary-stable")["fields"]
y3 = np.longdouble(base["y3"])
vx3 = np.longdouble(base["vx3"])

table = csv.writer(sys.stdout)
table.writerow(["y3", "vx3", "passes", "t", "ended", "escaped", "first_close_approach_t", "largest_abs_dE"])
for distance in (np.longdouble("0.8"), np.longdouble("1"), np.longdouble("1.2")):
    for speed in (np.longdouble("0.9"), np.longdouble("1"), np.longdouble("1.1")):
        # Exact values in, exact values out: the fields take np.longdouble.
        run = trajectories.run(preset="circumbinary-stable", fields={"y3": y3 * distance, "vx3": vx3 * speed},
                               passes=passes, every=passes, stop_on="escape", events=True)
        summary = run.summary
        approaches = [e["t"] for e in run.events if e["type"] == "close_approach" and 3 in (e["i"], e["j"])]
        table.writerow([y3 * distance, vx3 * speed, summary["passes"], summary["final_t"], run.ended,
                        run.ended == "stop_event", approaches[0] if approaches else "", summary["largest_abs_dE"]])
