"""A run's analysis is the runner's: every array equals its file."""

import json

import numpy as np
import pytest
import trajectories

from conftest import (DRIFT_PASSES_COMPLETED, DRIFTS_OUT_OF_RANGE, after_set_up, assert_same_table, bits,
                      field_options, json_lines, run_runner)

# Each case: the set-up as module keywords and runner options, the passes
# and --every.
SETUPS = {
    "window defaults": ({}, [], 400, 100),
    "rosette, whose periapsis turns": ({"preset": "pseudo-newtonian-rosette"}, ["--preset", "pseudo-newtonian-rosette"],
                                       300000, 100000),
    "pythagorean, with encounters": ({"preset": "pythagorean", "fields": {"step": "1"}},
                                     ["--preset", "pythagorean", "--step", "1"], 130000, 50000),
    "newtonian four bodies": ({"fields": {"count": "4", "y4": "3", "vx4": "-0.6", "m4": "0.01"}, "newtonian": True},
                              ["--count", "4", "--y4", "3", "--vx4", "-0.6", "--m4", "0.01", "--newtonian"], 500, 7),
}


def runner_files(tmp_path, options, passes, every):
    files = {name: tmp_path / f"{name}.out" for name in ("diagnostics", "pairs", "precession", "events", "summary")}
    out, err, status = run_runner(*options, "--passes", str(passes), "--every", str(every),
                                  *[arg for name, path in files.items() for arg in (f"--{name}", str(path))])
    pixels, _, _ = run_runner(*options, "--passes", str(passes), "--pixels")
    texts = {name: path.read_text() for name, path in files.items()}
    return out, err, status, texts, pixels


def assert_same_summary(summary, text):
    expected = json.loads(text, parse_float=np.longdouble)
    for noted in (summary, expected):
        noted.pop("wall_seconds")
    assert summary == expected


@pytest.mark.parametrize("keywords, options, passes, every", SETUPS.values(), ids=SETUPS.keys())
def test_every_array_equals_the_runners_file(tmp_path, keywords, options, passes, every):
    out, _, status, texts, pixels = runner_files(tmp_path, options, passes, every)
    assert status == 0
    run = trajectories.run(**keywords, passes=passes, every=every, diagnostics=True, pairs=True, precession=True,
                           events=True, pixels=True)
    assert run.ended == "normally"
    assert_same_table(after_set_up(run.states), out)
    assert_same_table(run.diagnostics, texts["diagnostics"])
    assert_same_table(run.pairs, texts["pairs"])
    assert_same_table(run.precession, texts["precession"])
    assert run.events == json_lines(texts["events"])
    assert_same_summary(run.summary, texts["summary"])
    expected_pixels = np.array([[int(v) for v in line.split()] for line in pixels.splitlines()], dtype=np.int64)
    got = np.column_stack([run.pixels[name].astype(np.int64) for name in ("pass", "body", "x", "y")])
    assert np.array_equal(got, expected_pixels.reshape(got.shape))


def test_the_rosette_has_periods_and_the_pythagorean_events():
    # The cases above compare something, not only empty files.
    assert len(trajectories.run(preset="pseudo-newtonian-rosette", passes=300000, every=300000,
                                precession=True).precession) >= 2
    assert len(trajectories.run(preset="pythagorean", fields={"step": "1"}, passes=130000, every=130000,
                                events=True).events) >= 2


def test_the_meter_error_column_is_the_runners(tmp_path):
    path = tmp_path / "precession.csv"
    options = ["--preset", "pseudo-newtonian-rosette", "--passes", "300000", "--every", "300000"]
    run_runner(*options, "--precession", str(path), "--meter-error")
    run = trajectories.run(preset="pseudo-newtonian-rosette", passes=300000, every=300000, precession=True,
                           meter_error=True)
    assert run.precession.dtype.names[-3:] == ("error_deg", "extrapolated_deg", "newtonian_deg")
    assert_same_table(run.precession, path.read_text())
    with pytest.raises(ValueError, match="meter_error needs precession"):
        trajectories.run(passes=10, meter_error=True)


def test_the_summarys_largest_errors_are_over_every_pass():
    # A row every 130000 passes would see only pass 0 and the last, after the
    # first close encounters of the Pythagorean problem; the summary's largest
    # errors are those of the rows of every pass.
    setup = {"preset": "pythagorean", "fields": {"step": "1"}, "passes": 130000}
    sparse = trajectories.run(**setup, every=130000)
    dense = trajectories.run(**setup, every=1, diagnostics=True)
    for name in ("dE", "dP", "dL"):
        largest = np.max(np.abs(dense.diagnostics[name]))
        assert sparse.summary["largest_abs_" + name] == largest, name
        assert largest > np.max(np.abs(dense.diagnostics[name][[0, -1]])), name


def test_a_failing_run_keeps_its_last_completed_pass(tmp_path):
    options = field_options(DRIFTS_OUT_OF_RANGE)
    out, err, status, texts, _ = runner_files(tmp_path, options, 100, 4)
    assert status == 1
    run = trajectories.run(fields=DRIFTS_OUT_OF_RANGE, passes=100, every=4, diagnostics=True, pairs=True)
    assert run.ended == "error"
    assert run.message + "." == err.strip()
    assert run.states["pass"][-1] == DRIFT_PASSES_COMPLETED
    assert_same_table(after_set_up(run.states), out)
    # The runner samples no failed pass; the tables end, as the states do,
    # with the last completed one, as a run stopped there samples it.
    _, _, _, stopped, _ = runner_files(tmp_path, options, DRIFT_PASSES_COMPLETED, 4)
    for name in ("diagnostics", "pairs"):
        last = stopped[name].splitlines()
        last = [row for row in last[1:] if row.startswith(f"{DRIFT_PASSES_COMPLETED},")]
        assert_same_table(getattr(run, name), "\n".join([texts[name].rstrip("\n"), *last]))
    assert_same_summary(run.summary, texts["summary"])
    with pytest.raises(trajectories.RunError) as raised:
        trajectories.run(fields=DRIFTS_OUT_OF_RANGE, passes=100, every=4, check=True)
    assert raised.value.message == run.message
    assert_same_table(after_set_up(raised.value.run.states), out)


def test_a_stop_event_ends_the_run_as_in_the_runner(tmp_path):
    options = ["--preset", "pythagorean", "--step", "1", "--stop-on", "close_approach,escape"]
    out, err, status, texts, _ = runner_files(tmp_path, options, 200000, 200000)
    assert status == 3
    run = trajectories.run(preset="pythagorean", fields={"step": "1"}, stop_on=("close_approach", "escape"),
                           passes=200000, every=200000, events=True)
    assert run.ended == "stop_event" and run.summary["ended"]["by"] == "stop_event"
    assert "trajectories-run: " + run.message == err.strip()
    assert_same_table(after_set_up(run.states), out)
    assert run.events == json_lines(texts["events"])
    assert trajectories.run(preset="pythagorean", fields={"step": "1"}, stop_on="close_approach", passes=200000,
                            check=True, every=200000).ended == "stop_event"


# The chaos indicators: run(megno=True) against the runner's --megno, one
# regular, one chaotic, one ended by a capture and one by a fault.
MEGNO_SETUPS = {
    "circumbinary, regular": ({"preset": "circumbinary-stable"}, ["--preset", "circumbinary-stable"], 20000, 3000),
    "lagrange triangle, chaotic": ({"preset": "lagrange-triangle"}, ["--preset", "lagrange-triangle"], 5000, 700),
    "inside the innermost stable orbit, captured": ({"preset": "isco-inside"}, ["--preset", "isco-inside"], 20000,
                                                    5000),
    "a body drifts out of range": ({"fields": DRIFTS_OUT_OF_RANGE}, field_options(DRIFTS_OUT_OF_RANGE), 100, 4),
}


@pytest.mark.parametrize("keywords, options, passes, every", MEGNO_SETUPS.values(), ids=MEGNO_SETUPS.keys())
def test_the_chaos_indicators_are_the_runners(tmp_path, keywords, options, passes, every):
    diagnostics, summary = tmp_path / "diagnostics.csv", tmp_path / "summary.json"
    out, _, status = run_runner(*options, "--passes", str(passes), "--every", str(every), "--megno",
                                "--diagnostics", str(diagnostics), "--summary", str(summary))
    run = trajectories.run(**keywords, passes=passes, every=every, diagnostics=True, megno=True)
    assert run.ended == ("error" if status == 1 else "normally")
    assert list(run.diagnostics.dtype.names)[-3:] == ["megno", "mean_megno", "lcn"]
    # After a fault the module's tables end with the last completed pass,
    # which the runner does not sample: there the indicator is the summary's.
    kept = run.diagnostics if status == 0 else run.diagnostics[:-1]
    assert_same_table(kept, diagnostics.read_text())
    assert_same_summary(run.summary, summary.read_text())
    last = run.diagnostics[-1]
    assert bits(np.array([last[name] for name in ("megno", "mean_megno", "lcn")], dtype=np.longdouble)) == bits(
        np.array([run.summary[name] for name in ("megno", "mean_megno", "lcn")], dtype=np.longdouble))
    # The indicator only watches: the states are those of a run without it.
    assert_same_table(after_set_up(run.states), out)
    plain = trajectories.run(**keywords, passes=passes, every=every, diagnostics=True)
    assert plain.states.dtype == run.states.dtype
    for name in run.states.dtype.names:
        assert bits(plain.states[name]) == bits(run.states[name]), name
    assert "megno" not in plain.diagnostics.dtype.names and "megno" not in plain.summary


def test_the_chaos_indicators_end_with_a_capture_and_stay_whole_after_a_fault():
    # What the summary says of an ending and of a fault, by name.
    captured = trajectories.run(preset="isco-inside", passes=20000, every=5000, megno=True).summary
    assert captured["megno_ended"]["by"] == "capture"
    assert captured["megno_ended"]["event"]["type"] == "capture"
    faulted = trajectories.run(fields=DRIFTS_OUT_OF_RANGE, passes=100, megno=True)
    assert faulted.ended == "error" and faulted.summary["megno_ended"] is None
    assert all(np.isfinite(faulted.summary[name]) for name in ("megno", "mean_megno", "lcn"))
