"""`pip install .` from a clone: the module built by the project's CMake
build, installed into a fresh virtual environment (NumPy from Debian's
site-packages), known to pip and importlib.metadata with the CMake
project's version, and running as the runner runs. Once with Debian's
setuptools as they are, once in pip's isolated build from Debian's wheels."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import RUNNER

SOURCE = Path(__file__).resolve().parents[2]
VERSION = os.environ.get("TRAJECTORIES_VERSION")


def clone(folder):
    """The files a clone has: those git tracks, and new ones it does not ignore."""
    listed = subprocess.run(["git", "-C", str(SOURCE), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        if (SOURCE / name).is_file():
            (folder / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(SOURCE / name, folder / name)
    return folder


def venv(folder):
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(folder)], check=True)
    return folder / "bin" / "python"


CHECK = """
import importlib.metadata, subprocess, sys
import numpy as np
import trajectories
assert importlib.metadata.version("trajectories") == sys.argv[1] == trajectories.__version__
assert trajectories.__file__.startswith(sys.prefix), trajectories.__file__
run = trajectories.run(preset="figure-eight", passes=300, every=300)
out = subprocess.run([sys.argv[2], "--quiet", "--preset", "figure-eight", "--passes", "300", "--every", "300",
                      "--decimal-separator", "."], capture_output=True, text=True, check=True).stdout
last = out.splitlines()[1:]
assert [np.longdouble(row.split(",")[4]) for row in last] == list(run.states["x"][-3:])
"""

INSTALLS = {
    "with Debian's setuptools": ["--no-build-isolation", "--no-index"],
    "in pip's isolated build": ["--no-index", "--find-links", "/usr/share/python-wheels"],
}


@pytest.fixture(scope="module")
def source(tmp_path_factory):
    if not VERSION:
        pytest.skip("TRAJECTORIES_VERSION names no version")
    return clone(tmp_path_factory.mktemp("clone"))


@pytest.mark.parametrize("options", INSTALLS.values(), ids=INSTALLS.keys())
def test_pip_installs_the_module_into_a_fresh_venv(source, tmp_path, options):
    python = venv(tmp_path / "venv")
    environment = {**os.environ, "PIP_DISABLE_PIP_VERSION_CHECK": "1", "PIP_NO_CACHE_DIR": "1"}
    environment.pop("PYTHONPATH", None)
    done = subprocess.run([str(python), "-m", "pip", "install", *options, str(source)], capture_output=True, text=True,
                          env=environment)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    done = subprocess.run([str(python), "-c", CHECK, VERSION, RUNNER], capture_output=True, text=True, env=environment,
                          cwd=tmp_path)
    assert done.returncode == 0, done.stderr
