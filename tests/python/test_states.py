"""A run's state rows are the runner's CSV rows, bit for bit."""

import re

import numpy as np
import pytest
import trajectories

from conftest import after_set_up, assert_same_table, field_options, run_runner

FOUR_BODIES = {"count": "4", "x4": "0", "y4": "3", "vx4": "-0.7", "m4": "0.001", "z3": "0.1", "vz1": "0.01"}

# Each case: the module's keywords and the runner's options for the same run.
SETUPS = {
    "window defaults": ({"passes": 40}, ["--passes", "40"]),
    "preset": ({"preset": "figure-eight", "passes": 30}, ["--preset", "figure-eight", "--passes", "30"]),
    "four bodies from texts": ({"fields": FOUR_BODIES, "passes": 25}, [*field_options(FOUR_BODIES), "--passes", "25"]),
    "decimal comma": (
        {"fields": {"x1": "0,3", "vy1": "-0,45"}, "decimal_separator": ",", "passes": 20},
        ["--x1", "0,3", "--vy1", "-0,45", "--decimal-separator", ",", "--passes", "20"],
    ),
    "every seventh pass and the last": ({"passes": 50, "every": 7}, ["--passes", "50", "--every", "7"]),
    "held after pass 5": ({"passes": 12, "hold_after": 5}, ["--passes", "12", "--hold-after", "5"]),
    "newtonian": ({"preset": "pseudo-newtonian-rosette", "passes": 30, "newtonian": True},
                  ["--preset", "pseudo-newtonian-rosette", "--passes", "30", "--newtonian"]),
    "preset with a field over it": (
        {"preset": "kozai-lidov", "fields": {"step": "2"}, "passes": 15},
        ["--preset", "kozai-lidov", "--step", "2", "--passes", "15"],
    ),
    # np.longdouble("0.3") is not a double: the run must read it unrounded.
    "numbers as values": (
        {"fields": {"x1": np.longdouble("0.3"), "vy1": -0.5, "count": 3, "m3": np.float32(0.25)}, "passes": 20},
        ["--x1", "0.3", "--vy1", "-0.5", "--count", "3", "--m3", "0.25", "--passes", "20"],
    ),
}


@pytest.mark.parametrize("keywords, options", SETUPS.values(), ids=SETUPS.keys())
def test_rows_equal_the_runners(keywords, options):
    out, _, status = run_runner(*options)
    assert status == 0
    run = trajectories.run(**keywords)
    assert run.ended == "normally" and run.message == ""
    assert_same_table(after_set_up(run.states), out)


def test_a_set_up_file_runs_as_in_the_runner(tmp_path):
    path = tmp_path / "binary.json"
    trajectories.write_setup(path, {"count": 2, "x1": "0,25", "vy1": np.longdouble("-0.7")}, name="Binary",
                             decimal_separator=",")
    out, _, _ = run_runner("--setup", str(path), "--passes", "20")
    assert_same_table(after_set_up(trajectories.run(setup=path, passes=20).states), out)


def test_set_up_files_keep_their_texts(tmp_path):
    path = tmp_path / "kept.json"
    trajectories.write_setup(path, {"x1": "0,5", "vy1": np.longdouble("0.1")}, name="Kept", description="d",
                             source="s", note="two\nlines", decimal_separator=",", newtonian=True)
    setup = trajectories.read_setup(path)
    assert (setup["name"], setup["description"], setup["source"], setup["note"]) == ("Kept", "d", "s", "two\nlines")
    assert setup["decimal_separator"] == "," and setup["newtonian"] is True
    assert setup["fields"]["x1"] == "0,5"
    assert np.longdouble(setup["fields"]["vy1"].replace(",", ".")) == np.longdouble("0.1")
    assert setup["fields"]["x2"] == "-0,2"  # the window's default


def test_presets_are_the_runners():
    out, _, _ = run_runner("--list-presets")
    listed = [re.fullmatch(r"(\S+) +(\d+) bodies  (.*?): (.*) \[(.*)\]", line).groups() for line in out.splitlines()]
    presets = trajectories.presets()
    assert [(p["id"], str(p["bodies"]), p["name"], p["description"], p["source"]) for p in presets] == listed
    figure_eight = next(p for p in presets if p["id"] == "figure-eight")
    assert figure_eight["fields"]["count"] == "3" and figure_eight["bodies"] == 3


def test_version_is_the_projects():
    assert trajectories.__version__ and trajectories.__version__[0].isdigit()
