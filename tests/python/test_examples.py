"""The examples the README points to still run, on a few passes."""

import csv
import io
import os
import subprocess
import sys

import numpy as np
from PIL import Image

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")


def run_example(name, passes, cwd):
    done = subprocess.run([sys.executable, os.path.join(EXAMPLES, name), str(passes)], cwd=cwd, capture_output=True,
                          text=True, env={**os.environ, "MPLBACKEND": "Agg"})
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_kozai_lidov_plots_and_draws(tmp_path):
    out = run_example("kozai_lidov.py", 40000, tmp_path)
    assert out.startswith("e from 0.0100")
    plot = np.asarray(Image.open(tmp_path / "kozai_lidov.png").convert("RGB"))
    trails = np.asarray(Image.open(tmp_path / "kozai_lidov_trails.png").convert("RGB"))
    assert plot.shape[2] == 3 and trails.shape == (694, 690, 3)
    assert trails.any()


def test_grid_gathers_a_row_per_start(tmp_path):
    rows = list(csv.DictReader(io.StringIO(run_example("grid.py", 2000, tmp_path))))
    assert len(rows) == 9
    assert {row["ended"] for row in rows} == {"normally"}
    assert {row["passes"] for row in rows} == {"2000"}
    assert len({(row["y3"], row["vx3"]) for row in rows}) == 9
