"""The tables of one run line up pass for pass, keep a bounded number of
rows, and hand over the summary as JSON that round-trips."""

import json

import numpy as np
import pytest
import trajectories

from conftest import DRIFT_PASSES_COMPLETED, DRIFTS_OUT_OF_RANGE, bits, run_runner

# Each case: the run's keywords; passes that `every` divides and does not,
# and a run that fails after DRIFT_PASSES_COMPLETED passes.
RUNS = {
    "every divides the passes": {"passes": 40, "every": 10},
    "every skips the last pass": {"passes": 50, "every": 7},
    "four bodies": {"fields": {"count": "4", "y4": "3", "vx4": "-0.6", "m4": "0.01"}, "passes": 30, "every": 4},
    "a failing run": {"fields": DRIFTS_OUT_OF_RANGE, "passes": 100, "every": 4},
}


@pytest.mark.parametrize("keywords", RUNS.values(), ids=RUNS.keys())
def test_states_diagnostics_and_pairs_hold_the_same_passes(keywords):
    run = trajectories.run(**keywords, diagnostics=True, pairs=True)
    bodies = int(run.states["body"].max())
    passes = run.states["pass"][run.states["body"] == 1]
    assert passes[0] == 0 and passes[-1] == run.passes
    assert np.array_equal(run.diagnostics["pass"], passes)
    pair_12 = run.pairs[(run.pairs["i"] == 1) & (run.pairs["j"] == 2)]
    assert np.array_equal(pair_12["pass"], passes)
    assert len(run.pairs) == len(passes) * bodies * (bodies - 1) // 2
    # Combined column by column: the distance of bodies 1 and 2 from the
    # states, summed as the pairs table sums it, is the table's r.
    one, two = (run.states[run.states["body"] == k] for k in (1, 2))
    dx, dy, dz = (two[c] - one[c] for c in ("x", "y", "z"))
    assert bits(np.sqrt(((dx * dx) + (dy * dy)) + (dz * dz))) == bits(pair_12["r"])
    assert bits(one["t"]) == bits(run.diagnostics["t"])
    if keywords.get("fields") is DRIFTS_OUT_OF_RANGE:
        assert run.ended == "error" and run.passes == DRIFT_PASSES_COMPLETED


def test_pass_0_is_the_set_up_in_the_centre_of_mass_frame():
    fields = {"count": "3", "x1": "0.25", "vx1": "0.1", "vy1": "-0.5", "m1": "1", "vy2": "0.4", "m2": "0.5",
              "vz3": "0.3", "m3": "0.125"}
    states = trajectories.run(fields=fields, passes=3).states
    start = states[states["pass"] == 0]
    assert list(start["body"]) == [1, 2, 3]
    assert not start["t"].any() and not start["dt"].any()
    texts = trajectories.run(fields=fields, passes=1, summary=True).summary["fields"]
    given = {name: np.longdouble(texts[name]) for name in texts if name != "count"}
    masses = [given[f"m{k}"] for k in (1, 2, 3)]
    for axis in ("x", "y", "z"):
        assert bits(start[axis]) == bits(np.array([given[f"{axis}{k}"] for k in (1, 2, 3)]))
    # The set-up takes P / M off every velocity, P summed in body order.
    for axis in ("vx", "vy", "vz"):
        momentum, mass = np.longdouble(0), np.longdouble(0)
        for k in (1, 2, 3):
            momentum = (given[f"{axis}{k}"] * masses[k - 1]) + momentum
            mass = masses[k - 1] + mass
        expected = [given[f"{axis}{k}"] - (momentum / mass) for k in (1, 2, 3)]
        assert bits(start[axis]) == bits(np.array(expected)), axis


def test_without_every_a_run_keeps_at_most_kept_passes():
    run = trajectories.run(passes=25_000, kept_passes=10_000)
    passes = run.states["pass"][run.states["body"] == 1]
    assert list(passes[:3]) == [0, 3, 6] and passes[-1] == 25_000
    assert len(passes) == 1 + 25_000 // 3 + 1
    few = trajectories.run(passes=50)
    assert len(few.states) == 3 * 51
    assert trajectories.KEPT_PASSES == 10_000


def test_a_run_beyond_the_memory_limit_is_refused_before_it_starts():
    with pytest.raises(ValueError, match="memory_limit"):
        trajectories.run(passes=10**12, every=1)
    with pytest.raises(ValueError, match="memory_limit"):
        trajectories.run(passes=2000, every=1, pairs=True, memory_limit=2000 * 3 * 232)
    # Right at the limit it runs: 2001 passes of three bodies and three pairs.
    trajectories.run(passes=2000, every=1, pairs=True, memory_limit=2001 * 3 * (160 + 232))
    with pytest.warns(ResourceWarning, match="pixels"):
        trajectories.run(passes=100, pixels=True, memory_limit=100 * 3 * 160 + 1000)


def test_a_kept_row_costs_what_the_documentation_says():
    run = trajectories.run(passes=10, diagnostics=True, pairs=True, pixels=True)
    for name in ("states", "diagnostics", "pairs", "pixels"):
        table = getattr(run, name)
        assert table.nbytes == len(table) * trajectories.ROW_BYTES[name], name


def test_the_summary_as_json_round_trips_and_is_the_runners(tmp_path):
    path = tmp_path / "summary.json"
    run_runner("--preset", "kozai-lidov", "--passes", "500", "--every", "500", "--summary", str(path))
    run = trajectories.run(preset="kozai-lidov", passes=500, every=500)
    with pytest.raises(TypeError):
        json.dumps(run.summary)
    text = run.summary_json()
    assert json.loads(text, parse_float=np.longdouble) == run.summary
    assert json.loads(json.dumps(json.loads(text)))["passes"] == 500
    ours, theirs = (json.loads(t) for t in (text, path.read_text()))
    for noted in (ours, theirs):
        noted.pop("wall_seconds")
    assert ours == theirs
    assert trajectories.run(passes=5, summary=False).summary_json() is None
