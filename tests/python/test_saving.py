"""A Simulation saved, loaded, copied and pickled goes on exactly as the run
it was taken from, through the runner's checkpoint bytes: the runner, as a
process of its own, goes on from what Python saved and Python from what the
runner saved, and an archive gives any pass as the runner's --at-pass."""

import copy
import errno
import os
import pathlib
import pickle
import re
import signal
import subprocess
import sys
import threading
import zlib

import numpy as np
import pytest
import trajectories
from PIL import Image

from conftest import (DRIFT_PASSES_COMPLETED, DRIFTS_OUT_OF_RANGE, assert_same_table, bits, field_options, json_lines,
                      run_runner, table_of)

# Set-ups as Simulation keywords and the runner's options for the same run.
SETUPS = {
    "the window's fields": ({}, []),
    "kozai-lidov": ({"preset": "kozai-lidov"}, ["--preset", "kozai-lidov"]),
    "figure-eight": ({"preset": "figure-eight"}, ["--preset", "figure-eight"]),
    "newtonian rosette": ({"preset": "pseudo-newtonian-rosette", "newtonian": True},
                          ["--preset", "pseudo-newtonian-rosette", "--newtonian"]),
    "decimal comma": ({"fields": {"x1": "0,25", "vy3": "0,9"}, "decimal_separator": ","},
                      ["--x1", "0,25", "--vy3", "0,9", "--decimal-separator", ","]),
}
# What a simulation follows beside the run leaves the runner's run alone.
SAVED_SETUPS = {**SETUPS, "events and a view": ({"preset": "trojan", "events": True, "view": "body:2"},
                                                ["--preset", "trojan"])}
SEPARATOR = ["--decimal-separator", "."]


def runner_options(options):
    return options if "--decimal-separator" in options else options + SEPARATOR


def rows_after(csv_text, passes):
    """The runner's state rows after pass `passes`, as it writes them."""
    return "".join(line + "\n" for line in csv_text.splitlines()[1:] if int(line.split(",", 1)[0]) > passes)


def runner_rows_at(options, passes):
    """The runner's state rows at the end of pass `passes` of a whole run."""
    out, _, _ = run_runner(*runner_options(options), "--passes", str(passes), "--every", str(passes))
    header, *rows = out.splitlines()
    return "\n".join([header] + [row for row in rows if row.startswith(f"{passes},")])


def assert_state_is(simulation, csv_text):
    """The simulation's state rows bit for bit the runner's CSV rows."""
    assert_same_table(simulation.state, csv_text)
    _, columns = table_of(csv_text)
    assert bits(np.array([simulation.t])) == bits(columns["t"][:1])
    assert bits(np.array([simulation.dt])) == bits(columns["dt"][:1])


@pytest.mark.parametrize("keywords, options", SAVED_SETUPS.values(), ids=SAVED_SETUPS.keys())
@pytest.mark.parametrize("saved_at", [0, 137])
def test_the_runner_goes_on_from_a_saved_simulation(tmp_path, keywords, options, saved_at):
    simulation = trajectories.Simulation(**keywords)
    simulation.advance(saved_at)
    simulation.save(tmp_path / "saved.state")
    whole, _, _ = run_runner(*runner_options(options), "--passes", "400")
    resumed, errors, status = run_runner("--resume", str(tmp_path / "saved.state"), "--passes", "400")
    assert (status, errors) == (0, "")
    assert resumed == rows_after(whole, saved_at)


@pytest.mark.parametrize("keywords, options", SETUPS.values(), ids=SETUPS.keys())
def test_a_runner_checkpoint_goes_on_in_python(tmp_path, keywords, options):
    # The runner's checkpoint of a run with outputs of its own, which a
    # simulation has no part in: it takes the run.
    state = tmp_path / "runner.state"
    run_runner(*runner_options(options), "--passes", "250", "--every", "7", "--pairs", str(tmp_path / "p.csv"),
               "--checkpoint", str(state))
    simulation = trajectories.load(state)
    assert simulation.passes == 250
    simulation.advance(150)
    assert_state_is(simulation, runner_rows_at(options, 400))
    diagnostics, _, _ = run_runner(*runner_options(options), "--passes", "400", "--every", "400", "--diagnostics", "-")
    header, *rows = diagnostics.splitlines()
    assert_same_table(simulation.diagnostics(), "\n".join([header, rows[-1]]))


def pickled(simulation):
    return pickle.loads(pickle.dumps(simulation))


def saved_and_loaded(simulation, path):
    simulation.save(path)
    return trajectories.Simulation.load(path)


COPIES = {
    "pickle": lambda simulation, path: pickled(simulation),
    "deepcopy": lambda simulation, path: copy.deepcopy(simulation),
    "copy": lambda simulation, path: copy.copy(simulation),
    "save and load": saved_and_loaded,
}


@pytest.mark.parametrize("make_copy", COPIES.values(), ids=COPIES.keys())
def test_a_copy_goes_on_as_the_original_and_apart_from_it(tmp_path, make_copy):
    # Events before the copy and after it, trails in two pictures.
    original = trajectories.Simulation(preset="trojan", events=True, view="centre-of-mass")
    original.advance(40000)
    assert len(original.events) == 3
    duplicate = make_copy(original, tmp_path / "copy.state")
    assert (duplicate.passes, repr(duplicate)) == (original.passes, repr(original))
    duplicate.advance(120000)
    assert original.passes == 40000  # the copy's passes are its own
    original.advance(120000)
    for name in original.state.dtype.names:
        assert bits(duplicate.state[name]) == bits(original.state[name]), name
    out, _, _ = run_runner("--preset", "trojan", "--passes", "160000", "--every", "160000", "--events", "-",
                           *SEPARATOR)
    assert duplicate.events == original.events == json_lines(out)
    assert np.array_equal(duplicate.picture(), original.picture())
    assert np.array_equal(duplicate.picture("centre-of-mass"), original.picture("centre-of-mass"))
    diagnostics = original.diagnostics()
    for name in diagnostics.dtype.names:
        assert bits(duplicate.diagnostics()[name]) == bits(diagnostics[name]), name


def test_a_pickle_goes_on_in_another_interpreter(tmp_path):
    simulation = trajectories.Simulation(preset="kozai-lidov")
    simulation.advance(300)
    (tmp_path / "simulation.pickle").write_bytes(pickle.dumps(simulation))
    script = ("import pickle, sys\n"
              "simulation = pickle.loads(open(sys.argv[1], 'rb').read())\n"
              "simulation.advance(200)\n"
              "sys.stdout.buffer.write(simulation.state.tobytes())\n")
    done = subprocess.run([sys.executable, "-c", script, str(tmp_path / "simulation.pickle")], capture_output=True,
                          check=True, env=os.environ)
    state = np.frombuffer(done.stdout, dtype=simulation.state.dtype)
    assert_same_table(state, runner_rows_at(["--preset", "kozai-lidov"], 500))


def test_a_closed_simulation_is_kept_at_its_pass():
    simulation = trajectories.Simulation()
    simulation.advance(40)
    simulation.close()
    duplicate = pickled(simulation)
    assert not duplicate.closed and duplicate.passes == 40
    duplicate.advance(60)
    assert_state_is(duplicate, runner_rows_at([], 100))


def test_a_failed_simulation_is_not_saved(tmp_path):
    simulation = trajectories.Simulation(fields=DRIFTS_OUT_OF_RANGE)
    with pytest.raises(trajectories.RunError):
        simulation.advance(100)
    assert simulation.passes == DRIFT_PASSES_COMPLETED
    for keep in (lambda: simulation.save(tmp_path / "failed.state"), lambda: pickle.dumps(simulation)):
        with pytest.raises(ValueError, match="whose run failed"):
            keep()
    assert not (tmp_path / "failed.state").exists()


class Forged:
    """A pickle whose payload is the given bytes, as a foreign or damaged
    pickle of a Simulation would carry them."""

    def __init__(self, payload):
        self.payload = payload

    def __reduce__(self):
        return trajectories._restored, (self.payload,)


def with_checksum(checkpoint, change):
    """The checkpoint with `change` made to its snapshot's lines and the
    checksum made again: damage that only the lines' reader can find."""
    kind, header, rest = checkpoint.split(b"\n", 2)
    lines = change(rest.rsplit(b"crc32 ", 1)[0])
    header = header.rsplit(b" ", 1)[0] + b" %d\n" % len(lines)
    return kind + b"\n" + header + lines + b"crc32 %08x\n" % zlib.crc32(header + lines)


def newer(checkpoint):
    """The checkpoint as the next version of the format would name it."""
    kind, rest = checkpoint.split(b"\n", 1)
    name, version = kind.rsplit(b" ", 1)
    return name + b" %d\n" % (int(version) + 1) + rest


def payload_of(simulation):
    return simulation._checkpoint()


DAMAGE = {
    "a changed byte": (lambda b: b.replace(b"pass 10\n", b"pass 11\n"), "damaged: its checksum is"),
    "cut short": (lambda b: b[:len(b) // 2], "cut short"),
    "empty": (lambda b: b"", "empty"),
    "foreign": (lambda b: b"GIF89a\n", "not a run state"),
    "a newer format": (lambda b: newer(b), "newer version"),
    "a damaged section": (lambda b: with_checksum(b, lambda lines: lines.replace(
        b"python.simulation.events 0", b"python.simulation.events 7")), r"line \d+: python.simulation.events"),
    "not bytes": (lambda b: b.decode(), "checkpoint's bytes, not str"),
}


@pytest.mark.parametrize("damage, reason", DAMAGE.values(), ids=DAMAGE.keys())
def test_a_damaged_or_foreign_pickle_is_refused(damage, reason):
    simulation = trajectories.Simulation()
    simulation.advance(10)
    forged = pickle.dumps(Forged(damage(payload_of(simulation))))
    with pytest.raises(ValueError, match=reason):
        pickle.loads(forged)


def test_a_damaged_file_is_refused_with_its_name(tmp_path):
    path = tmp_path / "damaged.state"
    simulation = trajectories.Simulation()
    simulation.save(path)
    path.write_bytes(path.read_bytes()[:-3])
    for load in (trajectories.load, trajectories.Archive):
        with pytest.raises(ValueError, match=f"'{path}': the file is cut short"):
            load(path)
    with pytest.raises(FileNotFoundError):
        trajectories.load(tmp_path / "missing.state")


def test_a_file_that_cannot_be_written_raises_and_leaves_the_older_one(tmp_path, full_filesystem):
    simulation = trajectories.Simulation()
    with pytest.raises(FileNotFoundError):
        simulation.save(tmp_path / "no such folder" / "saved.state")
    older = full_filesystem.folder / "saved.state"
    simulation.save(older)
    kept = older.read_bytes()
    simulation.advance(500)
    full_filesystem.fill("blocks")
    with pytest.raises(OSError) as raised:
        simulation.save(older)
    assert (raised.value.errno, raised.value.filename) == (errno.ENOSPC, str(older))
    assert older.read_bytes() == kept
    assert full_filesystem.names() == ["saved.state"]


@pytest.fixture(scope="module")
def archive(tmp_path_factory):
    path = tmp_path_factory.mktemp("archive") / "run.archive"
    run_runner("--preset", "kozai-lidov", "--passes", "5000", "--archive", str(path), "--archive-every", "1000",
               *SEPARATOR)
    return path


def test_an_archives_snapshots_are_the_runners_passes(archive):
    out, _, _ = run_runner("--preset", "kozai-lidov", "--passes", "5000", "--every", "1000", *SEPARATOR)
    _, columns = table_of(out)
    times = {int(p): t for p, t in zip(columns["pass"], columns["t"])}
    snapshots = trajectories.Archive(archive).snapshots
    assert [p for p, _ in snapshots] == [0, 1000, 2000, 3000, 4000, 5000]
    assert bits(np.array([t for _, t in snapshots])) == bits(np.array([0] + [times[p] for p, _ in snapshots[1:]],
                                                                      dtype=np.longdouble))


@pytest.mark.parametrize("at", [999, 1000, 3456, 5000, 6001])
def test_any_pass_of_an_archive_is_the_runners_at_pass(archive, at):
    simulation = trajectories.Archive(archive).at_pass(at)
    assert simulation.passes == at
    out, errors, status = run_runner("--resume", str(archive), "--at-pass", str(at))
    assert (status, errors) == (0, "")
    rows = [row for row in out.splitlines() if row.startswith(f"{at},")]
    if at % 1000 == 0:
        # The snapshot itself: the runner goes on with no pass, and the
        # whole run's rows show it.
        assert rows == []
        assert_state_is(simulation, runner_rows_at(["--preset", "kozai-lidov"], at))
    else:
        header = runner_rows_at([], 1).splitlines()[0]
        assert_state_is(simulation, "\n".join([header, *rows]))


def test_the_set_up_of_an_archive_goes_on_as_the_run(archive):
    simulation = trajectories.Archive(archive).at_pass(0)
    assert (simulation.passes, simulation.t) == (0, 0)
    simulation.advance(1)
    assert_state_is(simulation, runner_rows_at(["--preset", "kozai-lidov"], 1))


@pytest.mark.parametrize("t", ["0.0005", "0.004", "0.0123"])
def test_any_time_of_an_archive_is_the_runners_at_time(archive, t):
    simulation = trajectories.Archive(archive).at_time(t)
    assert simulation.t == trajectories._extended(trajectories._engine.extended_of_text(t))
    out, errors, status = run_runner("--resume", str(archive), "--at-time", t)
    assert (status, errors) == (0, "")
    header = runner_rows_at([], 1).splitlines()[0]
    last = out.splitlines()[-3:]
    assert_state_is(simulation, "\n".join([header, *last]))


def test_an_archive_cut_short_by_a_killed_run_gives_its_whole_snapshots(archive, tmp_path):
    cut = tmp_path / "cut.archive"
    cut.write_bytes(archive.read_bytes()[:-100])
    with pytest.warns(UserWarning, match="incomplete last snapshot"):
        snapshots = trajectories.Archive(cut).snapshots
    assert [p for p, _ in snapshots] == [0, 1000, 2000, 3000, 4000]
    with pytest.warns(UserWarning, match="incomplete last snapshot"):
        simulation = trajectories.load(cut)
    assert simulation.passes == 4000
    simulation.advance(1000)
    assert_state_is(simulation, runner_rows_at(["--preset", "kozai-lidov"], 5000))


def test_an_archive_before_its_first_snapshot_is_refused(tmp_path):
    simulation = trajectories.Simulation()
    simulation.advance(50)
    simulation.save(tmp_path / "at50.state")
    archive = trajectories.Archive(tmp_path / "at50.state")
    assert [p for p, _ in archive.snapshots] == [50]
    with pytest.raises(ValueError, match="no snapshot at or before"):
        archive.at_pass(49)
    assert archive.at_pass(51).passes == 51


UNTIL = {
    # keywords of advance_to, the runner's option, a first piece of passes
    "the first pass beyond": ({}, "--until", 0),
    "the first pass beyond, after some passes": ({}, "--until", 300),
    "exactly": ({"exact": True}, "--stop-at-time", 0),
    "exactly, after some passes": ({"exact": True}, "--stop-at-time", 300),
}


@pytest.mark.parametrize("keywords, option, first", UNTIL.values(), ids=UNTIL.keys())
def test_advance_to_a_time_is_the_runners_end_at_that_time(keywords, option, first):
    simulation = trajectories.Simulation()
    simulation.advance(first)
    simulation.advance_to("0.05", **keywords)
    out, _, _ = run_runner(option, "0.05", *SEPARATOR)
    header, *rows = out.splitlines()
    assert_state_is(simulation, "\n".join([header, *rows[-3:]]))


def test_a_run_goes_on_after_it_stood_exactly_at_a_time(tmp_path):
    state = tmp_path / "at-time.state"
    run_runner("--stop-at-time", "0.05", "--checkpoint", str(state), *SEPARATOR)
    resumed, _, _ = run_runner("--resume", str(state), "--passes", "3000")
    simulation = trajectories.Simulation()
    simulation.advance_to("0.05", exact=True)
    stood = simulation.passes
    simulation.advance(3000 - stood)
    header = runner_rows_at([], 1).splitlines()[0]
    assert_state_is(simulation, "\n".join([header, *resumed.splitlines()[-3:]]))
    # And a second time further on, exactly too.
    simulation.advance_to("0.125", exact=True)
    assert simulation.t == 0.125


def test_after_ctrl_c_stopped_an_exact_advance_the_run_goes_on_without_its_time():
    # Ctrl+C long before the time; the run then goes on through that time
    # as the run that was never asked to stand there.
    interrupted = None
    while interrupted is None:
        started = threading.Event()

        def interrupt():
            started.wait()
            signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

        threading.Thread(target=interrupt, daemon=True).start()
        try:
            simulation = trajectories.Simulation()
            started.set()
            simulation.advance_to(5, exact=True)
            threading.Event().wait()  # Ctrl+C came after the time: wait for it, then again
        except KeyboardInterrupt:
            interrupted = simulation if 0 < simulation.t < 5 else None
    interrupted.advance_to(5)
    out, _, _ = run_runner("--until", "5", "--every", str(10**9), *SEPARATOR)
    assert_state_is(interrupted, out)
    assert interrupted.t > 5


def test_advance_to_a_time_reached_already_runs_no_pass():
    simulation = trajectories.Simulation()
    simulation.advance(100)
    t = simulation.t
    for exact in (False, True):
        simulation.advance_to(t, exact=exact)
        simulation.advance_to(t / 2, exact=exact)
        assert simulation.passes == 100


REFUSED_TIMES = {
    "zero": (0, ValueError, "t needs a time other than 0"),
    "a decimal comma": ("0,5", ValueError, "t: '0,5' is not a valid floating point value"),
    "no time": (None, TypeError, "t takes a str or a number, not NoneType"),
    "infinite": (float("inf"), ValueError, "t must be finite"),
}


@pytest.mark.parametrize("t, error, message", REFUSED_TIMES.values(), ids=REFUSED_TIMES.keys())
def test_advance_to_refuses_what_is_not_a_time(t, error, message):
    simulation = trajectories.Simulation()
    with pytest.raises(error, match=message):
        simulation.advance_to(t)
    assert simulation.passes == 0


# Simulations saved by this version and by the one of format 1: a later
# version that cannot read them, or reads them otherwise, fails here.
FIXTURES = pathlib.Path(__file__).parent / "fixtures"
FIXTURE = FIXTURES / "trojan-events-view-pass-40000.state"
PAGE = pathlib.Path(__file__).resolve().parents[2] / "docs" / "run-state.md"


def test_the_saved_fixture_of_this_version_goes_on_as_the_runner(tmp_path):
    simulation = trajectories.load(FIXTURE)
    assert repr(simulation).startswith("<trajectories.Simulation of preset 'trojan': 3 bodies, pass 40000, ")
    assert len(simulation.events) == 3
    simulation.advance(120000)
    png = tmp_path / "trojan.png"
    out, _, _ = run_runner("--preset", "trojan", "--passes", "160000", "--every", "160000", "--events", "-",
                           "--png", str(png), *SEPARATOR)
    assert simulation.events == json_lines(out)
    assert np.array_equal(simulation.picture(), np.asarray(Image.open(png).convert("RGB")))
    assert_state_is(simulation, runner_rows_at(["--preset", "trojan"], 160000))


# Two bodies whose energy is nearly 0, which this version's dE is measured
# against the size of the energy's terms for, where format 1 took the energy.
PARABOLIC = {"count": "2", "x1": "-1", "y1": "0", "z1": "0", "vx1": "0", "vy1": "-0.7071067811865475", "vz1": "0",
             "m1": "1", "x2": "1", "y2": "0", "z2": "0", "vx2": "0", "vy2": "0.7071067811865475", "vz2": "0", "m2": "1"}


def test_a_simulation_of_format_1_goes_on_with_this_versions_diagnostics(tmp_path):
    simulation = trajectories.load(FIXTURES / "parabolic-newtonian-view-pass-3000.format1.state")
    assert repr(simulation).startswith("<trajectories.Simulation of 15 fields: 2 bodies, pass 3000, ")
    simulation.advance(1000)
    options = [*field_options(PARABOLIC), "--newtonian"]
    assert_state_is(simulation, runner_rows_at(options, 4000))
    diagnostics, _, _ = run_runner(*options, "--passes", "4000", "--every", "4000", "--diagnostics", "-", *SEPARATOR)
    header, *rows = diagnostics.splitlines()
    assert_same_table(simulation.diagnostics(), "\n".join([header, rows[-1]]))
    png = tmp_path / "view.png"
    run_runner(*options, "--passes", "4000", "--every", "4000", "--view", "centre-of-mass", "--png", str(png),
               *SEPARATOR)
    assert np.array_equal(simulation.picture("centre-of-mass"), np.asarray(Image.open(png).convert("RGB")))


def test_a_simulation_of_format_1_that_looked_for_events_is_refused():
    # Events were found by another escape rule then, as the runner says.
    with pytest.raises(ValueError, match="format 1.*events cannot be resumed exactly"):
        trajectories.load(FIXTURES / "trojan-events-view-pass-40000.format1.state")


def test_the_format_page_names_every_field_of_the_simulations_section():
    page = PAGE.read_text()
    lines = FIXTURE.read_text().split("section python.simulation ", 1)[1].splitlines()[1:]
    names = {re.sub(r"\.[0-9]+$", ".K", line.split(" ", 1)[0]) for line in lines if line.startswith("python.")}
    assert "python.simulation.events.line" in names
    for name in names:
        assert f"`{name}`" in page, name
