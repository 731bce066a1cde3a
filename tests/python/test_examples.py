"""The examples the README points to still run, on a few passes, and the
notebook headless as nbconvert runs it."""

import base64
import csv
import io
import json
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


def test_the_notebook_runs_headless(tmp_path):
    environment = {**os.environ, "MPLBACKEND": "module://matplotlib_inline.backend_inline",
                   "JUPYTER_RUNTIME_DIR": str(tmp_path / "runtime"), "IPYTHONDIR": str(tmp_path / "ipython"),
                   "JUPYTER_CONFIG_DIR": str(tmp_path / "config"), "PYDEVD_DISABLE_FILE_VALIDATION": "1"}
    done = subprocess.run([sys.executable, "-m", "nbconvert", "--to", "notebook", "--execute",
                           os.path.join(EXAMPLES, "orbits.ipynb"), "--output-dir", str(tmp_path)],
                          capture_output=True, text=True, env=environment)
    assert done.returncode == 0, done.stderr
    executed = json.loads((tmp_path / "orbits.ipynb").read_text())
    outputs = [o for cell in executed["cells"] if cell["cell_type"] == "code" for o in cell["outputs"]]
    assert [o for o in outputs if o["output_type"] == "error"] == []
    printed = "".join("".join(o["text"]) for o in outputs if o["output_type"] == "stream")
    assert "pass 0: a = 0.25, e = 0.05, inc = 70.0" in printed
    pictures = [np.asarray(Image.open(io.BytesIO(base64.b64decode(o["data"]["image/png"]))).convert("RGB"))
                for o in outputs if "image/png" in o.get("data", {})]
    # The run's trails, the figure, the simulation's trails (the same).
    assert len(pictures) == 3 and pictures[0].shape == (694, 690, 3)
    assert np.array_equal(pictures[0], pictures[2]) and pictures[0].any()
