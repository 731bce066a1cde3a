"""A Simulation is one run taken in pieces: its state, analysis and picture
are the runner's after as many passes."""

import _thread
import errno
import threading

import numpy as np
import pytest
import trajectories
from PIL import Image

from conftest import (DRIFT_PASSES_COMPLETED, DRIFTS_OUT_OF_RANGE, assert_same_table, bits, field_options,
                      json_lines, run_runner, table_of)

PIECES = {
    "two halves": ({}, [500, 500]),
    "a pass, nothing, then the rest": ({}, [1, 0, 299, 200]),
    "kozai-lidov in uneven pieces": ({"preset": "kozai-lidov"}, [7, 93, 400]),
    "figure-eight in one piece": ({"preset": "figure-eight"}, [500]),
    "newtonian rosette": ({"preset": "pseudo-newtonian-rosette", "newtonian": True}, [250, 250]),
    "decimal comma": ({"fields": {"x1": "0,25", "vy3": np.longdouble("0.9")}, "decimal_separator": ","}, [120, 80]),
}


def last_rows(run):
    states = run.states
    return states[states["pass"] == states["pass"][-1]]


@pytest.mark.parametrize("keywords, pieces", PIECES.values(), ids=PIECES.keys())
def test_pieces_end_where_one_run_ends(keywords, pieces):
    simulation = trajectories.Simulation(**keywords)
    for passes in pieces:
        simulation.advance(passes)
    whole = last_rows(trajectories.run(**keywords, passes=sum(pieces), every=sum(pieces)))
    assert whole["pass"][0] == sum(pieces)
    assert simulation.passes == sum(pieces)
    state = simulation.state
    assert state.dtype == whole.dtype
    for name in state.dtype.names:
        assert bits(state[name]) == bits(whole[name]), name
    assert bits(np.array([simulation.t])) == bits(whole["t"][:1])
    assert bits(np.array([simulation.dt])) == bits(whole["dt"][:1])


def test_a_new_simulation_stands_before_its_first_pass():
    simulation = trajectories.Simulation()
    assert simulation.passes == 0 and simulation.t == 0
    assert list(simulation.state["x"]) == [np.longdouble("0.2"), np.longdouble("-0.2"), 2]


def test_analysis_now_is_the_runners_at_that_pass():
    simulation = trajectories.Simulation(preset="kozai-lidov")
    simulation.advance(300)
    simulation.advance(300)
    diagnostics, _, _ = run_runner("--preset", "kozai-lidov", "--passes", "600", "--every", "600", "--diagnostics", "-")
    pairs, _, _ = run_runner("--preset", "kozai-lidov", "--passes", "600", "--every", "600", "--pairs", "-")
    header, *rows = diagnostics.splitlines()
    assert_same_table(simulation.diagnostics(), "\n".join([header, rows[-1]]))
    header, *rows = pairs.splitlines()
    assert_same_table(simulation.pairs(), "\n".join([header, *[r for r in rows if r.startswith("600,")]]))


def test_events_so_far_are_the_runners():
    assert trajectories.Simulation(preset="pythagorean").events is None
    # At step parameter 1 the first encounters come within these passes.
    simulation = trajectories.Simulation(preset="pythagorean", fields={"step": "1"}, events=True)
    simulation.advance(60000)
    first = simulation.events
    simulation.advance(70000)
    out, _, _ = run_runner("--preset", "pythagorean", "--step", "1", "--passes", "130000", "--every", "130000",
                           "--events", "-")
    expected = json_lines(out)
    assert first == [e for e in expected if e["pass"] <= 60000]
    assert len(first) < len(expected)
    assert simulation.events == expected


def test_the_picture_is_the_runners_png(tmp_path):
    png = tmp_path / "runner.png"
    run_runner("--preset", "figure-eight", "--passes", "3000", "--every", "3000", "--png", str(png))
    simulation = trajectories.Simulation(preset="figure-eight")
    simulation.advance(1000)
    simulation.advance(2000)
    expected = np.asarray(Image.open(png).convert("RGB"))
    picture = simulation.picture()
    assert picture.dtype == np.uint8 and picture.shape == expected.shape
    assert np.array_equal(picture, expected)
    saved = tmp_path / "saved.png"
    simulation.save_png(saved)
    assert saved.read_bytes() == png.read_bytes()


# A picture that cannot be written raises OSError with the system's errno,
# and an older file of that name stays as it was.
@pytest.mark.parametrize("fill", ["blocks", "inodes"])
def test_save_png_on_a_full_disk_raises_and_keeps_the_older_file(full_filesystem, fill):
    simulation = trajectories.Simulation(preset="figure-eight")
    simulation.advance(1000)
    older = full_filesystem.folder / "trails.png"
    older.write_bytes(b"the older picture")
    full_filesystem.fill(fill)
    with pytest.raises(OSError) as raised:
        simulation.save_png(older)
    assert (raised.value.errno, raised.value.filename) == (errno.ENOSPC, str(older))
    assert older.read_bytes() == b"the older picture"
    assert full_filesystem.names() == ["trails.png"]


def test_save_png_into_a_missing_folder_is_file_not_found(tmp_path):
    simulation = trajectories.Simulation(preset="figure-eight")
    with pytest.raises(FileNotFoundError):
        simulation.save_png(tmp_path / "no such folder" / "trails.png")


# The run starts in the centre-of-mass frame: only a body's view moves the
# trails far from the run's own.
VIEWS = {"centre of mass": ("centre-of-mass", False), "body 2": ("body:2", True)}


@pytest.mark.parametrize("view, moves", VIEWS.values(), ids=VIEWS.keys())
def test_a_view_is_the_runners(tmp_path, view, moves):
    png = tmp_path / "runner.png"
    run_runner("--preset", "kozai-lidov", "--passes", "2000", "--every", "2000", "--view", view, "--png", str(png))
    simulation = trajectories.Simulation(preset="kozai-lidov", view=view)
    simulation.advance(2000)
    in_view = simulation.picture(view)
    assert np.array_equal(in_view, np.asarray(Image.open(png).convert("RGB")))
    assert np.array_equal(in_view, simulation.picture()) != moves
    with pytest.raises(ValueError, match="view"):
        simulation.picture("body:1")


def test_views_that_do_not_exist_are_named():
    with pytest.raises(ValueError, match="view needs centre-of-mass or body:K"):
        trajectories.Simulation(view="body:11")
    with pytest.raises(TypeError, match="view"):
        trajectories.Simulation(view=2)


def test_a_simulation_cannot_be_read_while_another_thread_advances_it():
    simulation = trajectories.Simulation()
    errors = []

    def read_while_advancing():
        started.wait()
        try:
            simulation.state
        except RuntimeError as e:
            errors.append(str(e))
        _thread.interrupt_main()

    # The reader runs once the advancing thread has let go of the GIL, or
    # before the advance began; only the first proves anything.
    while not errors:
        started = threading.Event()
        threading.Thread(target=read_while_advancing, daemon=True).start()
        with pytest.raises(KeyboardInterrupt):
            started.set()
            simulation.advance(10**15)
    assert errors == ["the run is advancing in another thread"]


def test_a_failing_run_keeps_its_last_completed_pass():
    out, err, status = run_runner(*field_options(DRIFTS_OUT_OF_RANGE), "--passes", "100")
    assert status == 1
    simulation = trajectories.Simulation(fields=DRIFTS_OUT_OF_RANGE)
    simulation.advance(2)
    with pytest.raises(trajectories.RunError) as raised:
        simulation.advance(100)
    assert raised.value.message + "." == err.strip()
    assert raised.value.run is simulation
    assert simulation.passes == DRIFT_PASSES_COMPLETED
    names, columns = table_of(out)
    last = columns["pass"] == DRIFT_PASSES_COMPLETED
    for name in names:
        assert bits(simulation.state[name]) == bits(columns[name][last]), name
    with pytest.raises(trajectories.RunError):
        simulation.advance(1)
    assert simulation.passes == DRIFT_PASSES_COMPLETED


def interrupt_when(started):
    def interrupt():
        started.wait()
        _thread.interrupt_main()

    threading.Thread(target=interrupt, daemon=True).start()


def test_ctrl_c_stops_a_simulation_at_the_end_of_a_pass():
    simulation = trajectories.Simulation()
    simulation.advance(10)
    # An interrupt that lands before the engine waits is Python's own: try
    # again until one lands while the engine integrates.
    while simulation.passes == 10:
        started = threading.Event()
        interrupt_when(started)
        with pytest.raises(KeyboardInterrupt):
            started.set()
            simulation.advance(10**15)
    stopped = simulation.passes
    whole = last_rows(trajectories.run(passes=stopped, every=stopped))
    assert bits(simulation.state["x"]) == bits(whole["x"])
    simulation.advance(5)
    again = last_rows(trajectories.run(passes=stopped + 5, every=stopped + 5))
    assert bits(simulation.state["vy"]) == bits(again["vy"])


def test_ctrl_c_stops_a_run_at_the_end_of_a_pass():
    interrupted = None
    while interrupted is None:
        started = threading.Event()
        interrupt_when(started)
        try:
            started.set()
            trajectories.run(passes=10**15, every=10**15, summary=True)
        except KeyboardInterrupt as interrupt:
            interrupted = getattr(interrupt, "run", None)
    assert interrupted.ended == "interrupted"
    # The summary says so too, as the runner's says how its run ended.
    assert interrupted.summary["ended"] == {"by": "interrupted"}
    stopped = int(interrupted.states["pass"][-1])
    assert interrupted.summary["passes"] == stopped
    whole = last_rows(trajectories.run(passes=stopped, every=stopped))
    assert bits(last_rows(interrupted)["x"]) == bits(whole["x"])
