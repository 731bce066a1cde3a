"""Bad input: the run's own message in InputError; a wrong type or option
named in TypeError or ValueError."""

import warnings
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest
import trajectories

from conftest import after_set_up, assert_same_table, bits, field_options, run_runner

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
    "a separator that breaks lines": ({"passes": 1, "decimal_separator": "\u0085"}, "decimal_separator"),
    "a separator that cannot be seen": ({"passes": 1, "decimal_separator": "\u200b"}, "decimal_separator"),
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


def test_every_preset_goes_back_into_fields_as_it_comes():
    for preset in trajectories.presets():
        keywords = {"newtonian": preset["newtonian"], "passes": 20, "every": 20}
        by_fields = trajectories.run(fields=preset["fields"], **keywords).states
        by_name = trajectories.run(preset=preset["id"], **keywords).states
        for name in ("t", "x", "y", "z", "vx", "vy", "vz"):
            assert bits(by_fields[name]) == bits(by_name[name]), (preset["id"], name)
    commas = {p["id"]: p for p in trajectories.presets(",")}
    assert commas["default"]["fields"]["x1"] == "0,2" and commas["default"]["decimal_separator"] == ","
    assert trajectories.run(fields=commas["default"]["fields"], decimal_separator=",", passes=3).ended == "normally"


# Each case: a number given for vy3 and the text the runner is given for the
# same value (every digit of a binary value).
EXACT_NUMBERS = {
    "a Decimal": (Decimal("0.9"), "0.9"),
    "a Decimal with an exponent": (Decimal("-9E-1"), "-0.9"),
    "a Fraction with a finite decimal": (Fraction(9, 10), "0.9"),
    "a binary float, as the binary value it is": (0.9, str(Decimal(0.9))),
}


@pytest.mark.parametrize("value, text", EXACT_NUMBERS.values(), ids=EXACT_NUMBERS.keys())
def test_numbers_are_taken_exactly(value, text):
    out, _, _ = run_runner("--vy3", text, "--passes", "20", "--every", "20", "--decimal-separator", ".")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", trajectories.BinaryFloatWarning)
        run = trajectories.run(fields={"vy3": value}, passes=20, every=20)
    assert_same_table(after_set_up(run.states), out)


# A Fraction is the 80-bit value nearest to it, which IEEE division of two
# whole numbers in 80 bits is too, scaled by a power of 2 exactly, ties to
# even among the subnormals; positions stay as given at pass 0.
FRACTIONS = {
    "1/3": (Fraction(1, 3), np.longdouble(1) / np.longdouble(3)),
    "-22/7": (Fraction(-22, 7), np.longdouble(-22) / np.longdouble(7)),
    "63 bits over 3": (Fraction(2**62 + 1, 3), np.longdouble(2**62 + 1) / np.longdouble(3)),
    "a third of 2**-16000": (Fraction(1, 3 * 2**16000), np.ldexp(np.longdouble(1) / np.longdouble(3), -16000)),
    "a subnormal tie to even": (Fraction(5, 2**16446), np.ldexp(np.longdouble(1), -16444)),
    "a subnormal rounded up": (Fraction(7, 2**16447), np.ldexp(np.longdouble(1), -16444)),
}


@pytest.mark.parametrize("value, nearest", FRACTIONS.values(), ids=FRACTIONS.keys())
def test_a_fraction_is_the_nearest_80_bit_value(value, nearest):
    simulation = trajectories.Simulation(fields={"x3": value})
    assert bits(simulation.state["x"][2:3]) == bits(np.array([nearest]))


def test_a_binary_float_warns_when_it_is_not_its_digits():
    with pytest.warns(trajectories.BinaryFloatWarning, match=r"0\.9 is a binary float, exactly 0\.90000000000000002220"):
        trajectories.Simulation(fields={"vy3": 0.9})
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        trajectories.Simulation(fields={"vy3": 0.5, "m3": np.float32(0.25), "x3": np.longdouble("0.9")})


def test_numbers_that_are_no_value_are_refused():
    for value in (Decimal("NaN"), Decimal("-Infinity")):
        with pytest.raises(ValueError, match="vy3"):
            trajectories.run(fields={"vy3": value}, passes=1)
    with pytest.raises(ValueError, match="80-bit range"):
        trajectories.run(fields={"vy3": Fraction(2**17000)}, passes=1)


# Each case: the fields, and the runner's message for them.
UNREADABLE_SETUPS = {
    "a text that does not convert": {"x1": "abc"},
    "a full stop where the file writes commas": {"vy2": "0.5", "count": "2"},
    "too many bodies": {"count": "11"},
}


@pytest.mark.parametrize("fields", UNREADABLE_SETUPS.values(), ids=UNREADABLE_SETUPS.keys())
def test_write_setup_refuses_what_no_run_reads(tmp_path, fields):
    _, err, status = run_runner(*field_options(fields), "--decimal-separator", ",", "--passes", "1")
    assert status == 1
    path = tmp_path / "refused.json"
    with pytest.raises(trajectories.InputError) as raised:
        trajectories.write_setup(path, fields, decimal_separator=",")
    assert str(raised.value) + "." == err.strip()
    assert not path.exists()


# A set-up whose masses sum to 0 fails in the set-up's arithmetic: the run
# began and failed, as one that fails in pass 1.
ZERO_MASS = {"count": "2", "m1": "1", "m2": "-1"}


def test_one_rule_for_failures():
    _, err, status = run_runner(*field_options(ZERO_MASS), "--passes", "5")
    assert status == 1
    message = err.strip().removesuffix(".")
    failed = trajectories.run(fields=ZERO_MASS, passes=5)
    assert (failed.ended, failed.message, failed.passes, len(failed.states)) == ("error", message, 0, 0)
    with pytest.raises(trajectories.RunError) as raised:
        trajectories.run(fields=ZERO_MASS, passes=5, check=True)
    assert raised.value.message == message and raised.value.run.ended == "error"
    with pytest.raises(trajectories.RunError) as raised:
        trajectories.Simulation(fields=ZERO_MASS)
    assert raised.value.message == message and raised.value.run.passes == 0
    # Inputs that describe no run raise InputError, whatever `check` says.
    for check in (False, True):
        with pytest.raises(trajectories.InputError):
            trajectories.run(fields={"x1": "abc"}, passes=5, check=check)


# Two bodies of mass 0.5 on a circular relative orbit: the read-out's
# eccentricity is the square root of a quantity that rounding makes
# negative.
CIRCULAR = {"count": "2", "x1": "-0.5", "x2": "0.5", "vy1": "-0.5", "vy2": "0.5", "m1": "0.5", "m2": "0.5"}
CIRCULAR_EXPLANATION = ("A pair started on an exactly circular orbit ends this way: the read-out's eccentricity is the "
                        "square root of a quantity that is 0 for a circular orbit, and rounding soon makes it "
                        "negative. Give the pair a small eccentricity: half a percent more speed for one of its "
                        "bodies gives about 0.01.")


def test_a_circular_pair_ends_with_the_windows_explanation():
    _, err, _ = run_runner(*field_options(CIRCULAR), "--passes", "100000")
    assert err.strip() == "Invalid floating point operation."
    with pytest.raises(trajectories.RunError) as raised:
        trajectories.run(fields=CIRCULAR, passes=100000, check=True)
    assert raised.value.explanation == CIRCULAR_EXPLANATION
    assert str(raised.value) == "Invalid floating point operation\n\n" + CIRCULAR_EXPLANATION
    assert raised.value.run.explanation == CIRCULAR_EXPLANATION
    simulation = trajectories.Simulation(fields=CIRCULAR)
    with pytest.raises(trajectories.RunError, match="exactly circular") as raised:
        simulation.advance(100000)
    assert raised.value.run is simulation
    assert trajectories.run(passes=3).explanation == ""


def test_dt_is_the_time_step_and_step_its_old_name():
    simulation = trajectories.Simulation()
    simulation.advance(3)
    with pytest.deprecated_call(match="Simulation.dt"):
        old = simulation.step
    assert bits(np.array([old])) == bits(np.array([simulation.dt])) == bits(simulation.state["dt"][:1])


LONG = "q" * 100000
QUOTED = "q" * 60 + "\u2026"

# A refused value of 100 000 characters is quoted as its first 60 and "…".
LONG_VALUES = {
    "a field text": ({"fields": {"x1": LONG}}, trajectories.InputError,
                     f"'{QUOTED}' is not a valid floating point value"),
    "a separator": ({"decimal_separator": LONG}, ValueError,
                    f"decimal_separator needs one character that cannot be part of a number, not '{QUOTED}'"),
    "a preset": ({"preset": LONG}, trajectories.InputError, f"no built-in set-up '{QUOTED}'"),
    "a field name": ({"fields": {LONG: "1"}}, ValueError, f"no field named '{QUOTED}'"),
}


@pytest.mark.parametrize("keywords, error, message", LONG_VALUES.values(), ids=LONG_VALUES.keys())
def test_long_values_are_quoted_abridged(keywords, error, message):
    with pytest.raises(error) as raised:
        trajectories.run(passes=1, **keywords)
    assert str(raised.value).startswith(message), str(raised.value)[:200]
    assert len(str(raised.value)) < 1000
