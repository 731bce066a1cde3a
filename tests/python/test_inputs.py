"""Bad input: the run's own message in InputError; a wrong type or option
named in TypeError or ValueError."""

import numpy as np
import pytest
import trajectories

from conftest import field_options, run_runner

# Each case: the fields and the message, as the runner writes it (there
# with a full stop).
INPUT_ERRORS = {
    "text that does not convert": ({"x1": "abc"}, "'abc' is not a valid floating point value"),
    "too many bodies": ({"count": 11}, "A run can take at most 10 bodies, not 11"),
    "count with a blank": ({"count": "3 "}, "'3 ' is not a valid integer value"),
    "full stop where the run reads commas": ({"vy2": "0.5"}, None),
}


@pytest.mark.parametrize("fields, message", INPUT_ERRORS.values(), ids=INPUT_ERRORS.keys())
def test_bad_inputs_raise_the_runs_message(fields, message):
    separator = "," if message is None else "."
    options = []
    for name, value in fields.items():
        options += [f"--{name}", str(value)]
    _, err, status = run_runner(*options, "--decimal-separator", separator, "--passes", "2")
    assert status == 1
    expected = err.strip().removesuffix(".")
    if message is not None:
        assert expected == message
    with pytest.raises(trajectories.InputError) as raised:
        trajectories.run(fields=fields, decimal_separator=separator, passes=2)
    assert str(raised.value) == expected
    with pytest.raises(trajectories.InputError) as raised:
        trajectories.Simulation(fields=fields, decimal_separator=separator)
    assert str(raised.value) == expected


def test_a_set_up_files_text_is_named_as_the_file_has_it(tmp_path):
    """Read with the other separator, the set-up's "0.2" (in a file of
    commas) is read as "0,2"; the message names the file's text, as the
    runner's does. A field given as well is named as given."""
    path = tmp_path / "commas.json"
    # No run reads it, so write_setup would refuse it: the file is edited.
    trajectories.write_setup(path, {"x1": "0,25"}, decimal_separator=",")
    path.write_text(path.read_text().replace('"0,25"', '"0.2"'))
    for given, named in (({}, "0.2"), ({"x1": "0,25"}, "0,25")):
        message = f"'{named}' is not a valid floating point value"
        _, err, status = run_runner("--setup", str(path), *field_options(given), "--decimal-separator", ".",
                                    "--passes", "2")
        assert (status, err) == (1, message + ".\n")
        with pytest.raises(trajectories.InputError) as raised:
            trajectories.run(setup=path, fields=given, decimal_separator=".", passes=2)
        assert str(raised.value) == message
        with pytest.raises(trajectories.InputError) as raised:
            trajectories.Simulation(setup=path, fields=given, decimal_separator=".")
        assert str(raised.value) == message


def test_set_up_files_that_cannot_be_read(tmp_path):
    missing = tmp_path / "missing.json"
    with pytest.raises(trajectories.InputError, match=r"^'.*missing\.json': "):
        trajectories.run(setup=missing, passes=1)
    broken = tmp_path / "broken.json"
    broken.write_text("{")
    with pytest.raises(trajectories.InputError, match=r"^'.*broken\.json': "):
        trajectories.read_setup(broken)
    with pytest.raises(trajectories.InputError, match="no built-in set-up 'nothing'"):
        trajectories.Simulation(preset="nothing")


WRONG_TYPES = {
    "passes as text": ({"passes": "5"}, "passes"),
    "passes as a flag": ({"passes": True}, "passes"),
    "passes as a float": ({"passes": 5.0}, "passes"),
    "fields as a list": ({"passes": 1, "fields": [("x1", "1")]}, "fields"),
    "a field of no number type": ({"passes": 1, "fields": {"x1": object()}}, "x1"),
    "a field as a flag": ({"passes": 1, "fields": {"m1": True}}, "m1"),
    "a field named by a number": ({"passes": 1, "fields": {1: "2"}}, "fields"),
    "newtonian as text": ({"passes": 1, "newtonian": "yes"}, "newtonian"),
    "separator as a number": ({"passes": 1, "decimal_separator": 1}, "decimal_separator"),
    "every as a float": ({"passes": 1, "every": 2.5}, "every"),
    "a setup that is no path": ({"passes": 1, "setup": 3}, "setup"),
    "an analysis switch as a number": ({"passes": 1, "pairs": 1}, "pairs"),
    "stop_on of numbers": ({"passes": 1, "stop_on": [1]}, "stop_on"),
}


@pytest.mark.parametrize("keywords, named", WRONG_TYPES.values(), ids=WRONG_TYPES.keys())
def test_wrong_types_are_named(keywords, named):
    with pytest.raises(TypeError, match=named):
        trajectories.run(**keywords)


WRONG_VALUES = {
    "no passes": ({"passes": 0}, "passes"),
    "every zero": ({"passes": 1, "every": 0}, "every"),
    "hold before the first pass": ({"passes": 1, "hold_after": 0}, "hold_after"),
    "a field that does not exist": ({"passes": 1, "fields": {"x5": 1}}, "x5"),
    "a field that is not finite": ({"passes": 1, "fields": {"x1": np.inf}}, "x1"),
    "a separator that is part of numbers": ({"passes": 1, "decimal_separator": "e"}, "decimal_separator"),
    "both a preset and a file": ({"passes": 1, "preset": "figure-eight", "setup": "a.json"}, "preset and setup"),
    "an unknown event type": ({"passes": 1, "stop_on": ["nothing"]}, "stop_on"),
    "a negative escape radius": ({"passes": 1, "escape_radius": -1}, "escape_radius"),
}


@pytest.mark.parametrize("keywords, named", WRONG_VALUES.values(), ids=WRONG_VALUES.keys())
def test_wrong_values_are_named(keywords, named):
    with pytest.raises(ValueError, match=named):
        trajectories.run(**keywords)


def test_a_missing_pass_count_is_a_type_error():
    with pytest.raises(TypeError, match="passes"):
        trajectories.run()
