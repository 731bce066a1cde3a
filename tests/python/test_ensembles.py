"""Many runs at once, against the runner as a process: run_many's runs in
the order of their set-ups on every kind of executor, an item's error kept
with its item, Ctrl+C sent to an interpreter of its own, and sweeps that are
the command line's folders byte for byte."""

import concurrent.futures
import json
import multiprocessing
import os
import pathlib
import re
import signal
import subprocess
import sys

import numpy as np
import pytest

import trajectories

from conftest import DRIFTS_OUT_OF_RANGE, after_set_up, assert_same_table, field_options, run_runner

SWEEP = pathlib.Path(os.environ.get("TRAJECTORIES_RUN", "trajectories-run")).resolve().parents[1] / "sweep" / \
    "trajectories-sweep"


def setup_file(folder):
    path = pathlib.Path(folder) / "wide.json"
    trajectories.write_setup(path, {"count": "2", "x1": "1.5", "vy1": "0.7", "m2": "0.5"}, name="wide")
    return path


# Each item as run_many takes it, and the runner's options for the same run.
def items_and_options(folder):
    path = setup_file(folder)
    edited = trajectories.read_setup(path)
    edited["fields"]["x2"] = "-0.25"
    return [
        ({"preset": "figure-eight", "passes": 40}, ["--preset", "figure-eight", "--passes", "40"]),
        ("kozai-lidov", ["--preset", "kozai-lidov", "--passes", "25"]),
        (path, ["--setup", str(path), "--passes", "25"]),
        (edited, ["--setup", str(path), "--x2", "-0.25", "--passes", "25"]),
        ({"fields": {"step": "3"}, "passes": 7, "every": 2}, ["--step", "3", "--passes", "7", "--every", "2"]),
        ({"preset": "pythagorean", "passes": 33, "newtonian": True},
         ["--preset", "pythagorean", "--passes", "33", "--newtonian"]),
    ]


def assert_runs_are_the_runners(ensemble, options_of_items, folder):
    assert len(ensemble) == len(options_of_items)
    for k, (run, options) in enumerate(zip(ensemble.runs, options_of_items)):
        summary = pathlib.Path(folder) / f"summary-{k}.json"
        out, _, _ = run_runner(*options, "--summary", str(summary))
        assert isinstance(run, trajectories.Run), run
        assert_same_table(after_set_up(run.states), out)
        expected = json.loads(summary.read_text(), parse_float=np.longdouble)
        assert json.loads(run.summary_json()).keys() == expected.keys()
        del expected["wall_seconds"]  # the one value that differs from run to run
        assert ensemble.table["passes"][k] == run.passes == int(options[options.index("--passes") + 1])
        assert ensemble.table["ended"][k] == "normally"
        for name, value in expected.items():
            if isinstance(value, np.longdouble):
                assert ensemble.table[name][k].tobytes() == np.longdouble(value).tobytes(), name


def dask_executor(processes):
    distributed = pytest.importorskip("distributed")
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=processes, dashboard_address=None)
    client = distributed.Client(cluster)
    return client, cluster


EXECUTORS = ["default", "threads", "processes", "dask-threads", "dask-processes"]


@pytest.mark.parametrize("kind", EXECUTORS)
def test_runs_come_back_in_order_as_the_runner_runs_them(kind, tmp_path):
    items = items_and_options(tmp_path)
    common = {"passes": 25}
    if kind == "default":
        ensemble = trajectories.run_many([item for item, _ in items], workers=3, **common)
    elif kind == "threads":
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            ensemble = trajectories.run_many([item for item, _ in items], pool, **common)
    elif kind == "processes":
        with concurrent.futures.ProcessPoolExecutor(2, mp_context=multiprocessing.get_context("spawn")) as pool:
            ensemble = trajectories.run_many([item for item, _ in items], pool, **common)
    else:
        client, cluster = dask_executor(processes=kind == "dask-processes")
        try:
            ensemble = trajectories.run_many([item for item, _ in items], client.get_executor(), **common)
        finally:
            client.close()
            cluster.close()
    assert not ensemble.errors and not ensemble.interrupted
    assert_runs_are_the_runners(ensemble, [options for _, options in items], tmp_path)


def test_an_item_that_fails_is_its_error_and_the_others_run(tmp_path):
    items = [
        {"preset": "default", "passes": 5},
        {"fields": {"x1": "1,5"}, "passes": 5},                            # no run: the field does not convert
        {"fields": DRIFTS_OUT_OF_RANGE, "passes": 20, "check": True},       # fails in pass 7 and raises
        {"fields": DRIFTS_OUT_OF_RANGE, "passes": 20},                      # fails in pass 7 and returns
        {"preset": "default", "passes": 5, "every": 0},                     # refused before it starts
        {"preset": "default", "passes": 6},
    ]
    ensemble = trajectories.run_many(items, workers=2)
    kinds = [type(r) for r in ensemble.runs]
    assert kinds == [trajectories.Run, trajectories.InputError, trajectories.RunError, trajectories.Run, ValueError,
                     trajectories.Run]
    assert [k for k, _ in ensemble.errors] == [1, 2, 4]
    assert str(ensemble.runs[1]) == "'1,5' is not a valid floating point value"
    _, message, status = run_runner(*field_options(DRIFTS_OUT_OF_RANGE), "--passes", "20")
    assert status == 1
    assert ensemble.runs[2].message == ensemble.runs[3].message
    assert ensemble.runs[3].message in message
    assert list(ensemble.table["ended"]) == ["normally", "failed", "failed", "error", "failed", "normally"]
    assert list(ensemble.table["passes"]) == [5, -1, -1, 6, -1, 6]
    assert np.isnan(ensemble.table["largest_abs_dE"][1])


@pytest.mark.parametrize("call, error", [
    (lambda: trajectories.run_many([42]), TypeError),
    (lambda: trajectories.run_many([{"passes": 3, "x1": "1"}]), TypeError),
    (lambda: trajectories.run_many([{"passes": 3}], colour="red"), TypeError),
    (lambda: trajectories.run_many([{"passes": 3}], concurrent.futures.ThreadPoolExecutor(1), workers=2),
     ValueError),
])
def test_what_run_many_refuses_before_any_run(call, error):
    with pytest.raises(error):
        call()


# run_many in an interpreter of its own, whose workers say once they have
# all begun their runs, so that the test signals it as a terminal would
# when they are running.
INTERRUPTED = """
import functools
import threading
import trajectories

entered, lock = [0], threading.Lock()
run = trajectories.run


@functools.wraps(run)
def announcing(**keywords):
    with lock:
        entered[0] += 1
        if entered[0] == 4:
            print("running", flush=True)
    return run(**keywords)


trajectories.run = announcing
try:
    trajectories.run_many([{"preset": "default"}] * 8, workers=4, passes=10**12, kept_passes=1)
    print("finished")
except KeyboardInterrupt as interrupt:
    ensemble = interrupt.ensemble
    print(" ".join(ensemble.table["ended"]))
    furthest = max((run for run in ensemble.runs if run is not None), key=lambda run: run.passes)
    print(furthest.passes, furthest.states[furthest.states["pass"] == furthest.passes].tobytes().hex())
"""


def test_ctrl_c_cancels_the_runs_waiting_and_ends_the_running_ones_at_a_pass():
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED], stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "running\n"
        child.send_signal(signal.SIGINT)
        ended, passes = child.stdout.readline().split(), child.stdout.readline().split()
    finally:
        child.kill()
        child.wait()
    assert ended == ["interrupted"] * 4 + ["cancelled"] * 4
    # A run ended at the end of a pass: the runner's state after as many
    # (unless the signal came before any run's first pass).
    stopped, rows = int(passes[0]), bytes.fromhex(passes[1])
    if stopped == 0:
        return
    out, _, _ = run_runner("--preset", "default", "--passes", str(stopped), "--every", str(stopped))
    assert_same_table(np.frombuffer(rows, dtype=trajectories.run(passes=1).states.dtype), out)


def test_progress_counts_the_runs_on_standard_error():
    code = ("import trajectories\n"
            "trajectories.run_many(['default', 'figure-eight', 'kozai-lidov'], passes=5, progress=True)")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    try:
        import tqdm  # noqa: F401
        pytest.skip("tqdm draws the progress")
    except ImportError:
        pass
    assert done.stderr.splitlines() == [f"run_many: {k} of 3 runs done" for k in (1, 2, 3)]


# What differs between two runs of the same sweep: the clock.
WALL_SECONDS = re.compile(rb'"wall_seconds":[0-9.e+-]+')
JOBLOG_TIMES = re.compile(rb"^([^\t]*\t[^\t]*\t)[^\t]*\t[^\t]*\t", re.MULTILINE)


def tree(folder):
    """Every file under `folder` by its path, with its bytes (the clock's
    times left out) and mode."""
    root = pathlib.Path(folder)
    found = {}
    for path in sorted(root.rglob("*")):
        contents = path.read_bytes() if path.is_file() else None
        if contents is not None:
            contents = JOBLOG_TIMES.sub(rb"\1-\t-\t", WALL_SECONDS.sub(b'"wall_seconds":-', contents))
            if path.name == "joblog.txt":  # a line per job as it ends, in whichever order they end
                contents = b"".join(sorted(contents.splitlines(keepends=True)))
        found[os.fspath(path.relative_to(root))] = (contents, path.stat().st_mode)
    return found


SWEEPS = [
    # A Slurm array written, not run: the whole plan.
    (["--preset", "default", "--vary", "step", "lin", "1", "3", "3", "--vary", "m3", "0,001", "0,002", "--passes",
      "50", "--slurm", "--chunk", "2"],
     {"preset": "default", "vary": {"step": ("lin", 1, 3, 3), "m3": ["0,001", "0,002"]}, "passes": 50,
      "slurm": True, "chunk": 2}),
    # Run here and gathered, with every table of each job.
    (["--preset", "figure-eight", "--vary", "x1", "0.97", "0.98", "--vary", "vy3", "-0.86", "-0.87", "--zip",
      "--passes", "30", "--csv", "--jobs", "2", "--every", "10"],
     {"preset": "figure-eight", "vary": {"x1": ["0.97", "0.98"], "vy3": ["-0.86", "-0.87"]}, "zip": True,
      "passes": 30, "csv": True, "jobs": 2, "every": 10}),
]


@pytest.mark.parametrize("options, keywords", SWEEPS)
def test_a_sweep_from_python_is_the_command_lines_folder(options, keywords, tmp_path):
    if "--jobs" in options and subprocess.run(["sh", "-c", "command -v parallel"], capture_output=True).returncode:
        pytest.skip("GNU parallel is not installed")
    runner = os.environ.get("TRAJECTORIES_RUN")
    out = tmp_path / "study"
    subprocess.run([os.fspath(SWEEP), "--out", os.fspath(out), *options, "--runner", runner], check=True,
                   capture_output=True)
    expected = tree(out)
    out.rename(tmp_path / "by-hand")
    result = trajectories.sweep(out, **keywords, runner=runner, program=SWEEP)
    assert result.status == 0 and result.folder == out
    assert tree(out) == expected


@pytest.mark.parametrize("keywords, error", [
    ({"preset": "default", "vary": {"nofield": ["1"]}, "passes": 5}, ValueError),
    ({"preset": "default", "vary": {"step": "1"}, "passes": 5}, TypeError),
    ({"preset": "default", "vary": {"step": ["1"]}, "passes": 5, "zip": "yes"}, TypeError),
    ({"preset": "default", "vary": {"step": ("log", 0.5, 8, 5)}, "passes": 5}, TypeError),
])
def test_a_sweep_the_tool_refuses_says_why(keywords, error, tmp_path):
    with pytest.raises(error) as refused:
        trajectories.sweep(tmp_path / "s", **keywords, program=SWEEP)
    if error is ValueError:
        assert "nofield" in str(refused.value)
    assert not (tmp_path / "s").exists()
