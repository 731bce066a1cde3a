"""What the module's tests share: the runner as an independent process, and
its outputs read back as exact values."""

import json
import os
import pathlib
import subprocess

import numpy as np
import pytest

RUNNER = os.environ.get("TRAJECTORIES_RUN", "trajectories-run")
FULL_FILESYSTEM_TOOL = os.environ.get("TRAJECTORIES_FULL_FILESYSTEM")

WHOLE_COLUMNS = {"pass", "body", "i", "j", "n"}

# Body 1 drifts outwards and passes the plot's coordinate range in pass 7,
# after it has moved in that pass.
DRIFTS_OUT_OF_RANGE = {"count": "2", "x1": "4.611e16", "y1": "0", "vx1": "1", "vy1": "0.5", "x2": "0", "vy2": "0"}
DRIFT_PASSES_COMPLETED = 6


def field_options(fields):
    options = []
    for name, text in (fields or {}).items():
        options += [f"--{name}", text]
    return options


def run_runner(*options, check=True):
    """The runner's process: standard output, standard error, exit status."""
    done = subprocess.run([RUNNER, "--quiet", *options], capture_output=True, env={**os.environ, "LC_ALL": "C"})
    if check and done.returncode not in (0, 1, 3):
        raise AssertionError(f"trajectories-run {options} exited {done.returncode}: {done.stderr.decode()}")
    return done.stdout.decode(), done.stderr.decode(), done.returncode


def after_set_up(states):
    """The rows of a run's states that the runner writes: all but pass 0."""
    return states[states["pass"] > 0]


def table_of(csv_text):
    """A CSV of the runner with its numbers read as np.longdouble and its
    dashes as NaN, for comparing value by value."""
    lines = csv_text.splitlines()
    names = lines[0].split(",")
    rows = [line.split(",") for line in lines[1:]]
    columns = {}
    for c, name in enumerate(names):
        texts = [row[c] for row in rows]
        if name in WHOLE_COLUMNS:
            columns[name] = np.array([int(t) for t in texts], dtype=np.int64)
        else:
            columns[name] = np.array([np.nan if t == "\u2014" else np.longdouble(t) for t in texts],
                                     dtype=np.longdouble)
    return names, columns


def bits(values):
    """The 80 bits of every value, so that equal means bit for bit."""
    values = np.ascontiguousarray(values)
    if values.dtype == np.longdouble:
        return values.view(np.uint8).reshape(-1, values.dtype.itemsize)[:, :10].tobytes()
    return values.astype(np.int64).tobytes()


def assert_same_table(array, csv_text):
    names, columns = table_of(csv_text)
    assert list(array.dtype.names) == names
    assert len(array) == len(columns[names[0]])
    for name in names:
        assert bits(array[name]) == bits(columns[name]), f"column {name} differs"


def json_lines(text):
    return [json.loads(line, parse_float=np.longdouble) for line in text.splitlines()]


@pytest.fixture
def runner():
    return run_runner


class FullFilesystem:
    """A real file system that has filled up, as a user's disk does
    (tests/full_disk): `fill("blocks")` leaves no block free, so that a file
    is made and cannot grow, `fill("inodes")` no inode, so that none can be
    made."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)

    def fill(self, what):
        subprocess.run([FULL_FILESYSTEM_TOOL, "fill", str(self.folder), what], check=True)

    def names(self):
        """What is in it besides the fillers."""
        return sorted(p.name for p in self.folder.iterdir() if not p.name.startswith("filler"))


@pytest.fixture
def full_filesystem():
    if not FULL_FILESYSTEM_TOOL:
        pytest.skip("TRAJECTORIES_FULL_FILESYSTEM names no full_filesystem_tool")
    done = subprocess.run([FULL_FILESYSTEM_TOOL, "mount"], capture_output=True, text=True)
    if done.returncode == 77:
        pytest.skip(done.stderr.strip())
    assert done.returncode == 0, done.stderr
    disk = FullFilesystem(done.stdout.strip())
    yield disk
    subprocess.run([FULL_FILESYSTEM_TOOL, "unmount", str(disk.folder)], check=True)
