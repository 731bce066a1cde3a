"""Set-ups by orbital elements: the run's pairs table gives back the
elements at pass 0 to the last digits of 80 bits, and the outer orbit of a
hierarchy is the Jacobi orbit asked for."""

import math

import numpy as np
import pytest
import trajectories

from conftest import bits

EPS = np.finfo(np.longdouble).eps
# The read-out's degrees per radian, which the elements' angles take too.
DEGREES_PER_RADIAN = np.longdouble("57.29577951308232")
INNER = {"a": "1.5", "e": "0.3", "i": "30", "node": "40", "periapsis": "50", "true_anomaly": "60"}
OUTER = {"a": "20", "e": "0.2", "i": "65", "node": "10", "periapsis": "20", "mean_anomaly": "70"}
PLANET = {"a": "3", "e": "0.6", "i": "5", "node": "200", "periapsis": "300", "true_anomaly": "-100"}
FLYBY = {"a": "-2", "e": "1.5", "i": "120", "node": "0", "periapsis": "0", "true_anomaly": "30"}


def close_to(got, wanted, ulps):
    """Whether `got` lies within `ulps` units in the last place of `wanted`."""
    return abs(got - wanted) <= ulps * EPS * abs(wanted)


def assert_read_out_gives_back(row, orbit):
    """The read-out's a, e and inc against the elements, with the rounding
    the read-out's own formulas allow: e = sqrt(1 - h^2 / (mu a)) loses
    what 1 - e^2 loses, 1 / e^2 times the rest."""
    a, e, i = (np.longdouble(orbit.get(key, "0")) for key in ("a", "e", "i"))
    assert close_to(row["a"], a, 16), (row["a"], a)
    assert close_to(row["e"], e, 16 / min(e * e, 1)), (row["e"], e)
    assert close_to(row["inc"], i, 16), (row["inc"], i)


def pairs_at_start(fields, newtonian=False):
    pairs = trajectories.run(fields=fields, passes=1, pairs=True, newtonian=newtonian).pairs
    return {(int(r["i"]), int(r["j"])): r for r in pairs[pairs["pass"] == 0]}


# Each case: masses, orbits, centre, and which pair shows which orbit.
CASES = {
    "a binary": (["1", "0.5"], [INNER], "jacobi", {(1, 2): INNER}),
    "a hierarchical triple": (["1", "1", "0.1"], [INNER, OUTER], "jacobi", {(1, 2): INNER}),
    "two planets about a star": (["1", "1e-3", "2e-3"], [INNER, PLANET], "primary", {(1, 2): INNER, (1, 3): PLANET}),
    "an unbound flyby": (["2", "1"], [FLYBY], "primary", {(1, 2): FLYBY}),
    "four bodies": (["1", "0.25", "0.01", "1e-4"], [INNER, OUTER, PLANET], "primary",
                    {(1, 2): INNER, (1, 3): OUTER, (1, 4): PLANET}),
}


@pytest.mark.parametrize("masses, orbits, centre, shown", CASES.values(), ids=CASES.keys())
def test_the_read_out_gives_back_the_elements(masses, orbits, centre, shown):
    fields = trajectories.setup_from_elements(masses, orbits, centre=centre)
    assert fields["count"] == str(len(masses))
    for newtonian in (False, True):
        pairs = pairs_at_start(fields, newtonian)
        for pair, orbit in shown.items():
            assert_read_out_gives_back(pairs[pair], orbit)


def kepler_elements(r, v, mu):
    """a, e and i of a relative position and velocity in np.longdouble, by
    vis-viva and the eccentricity vector."""
    dist = np.sqrt(r @ r)
    a = 1 / ((2 / dist) - ((v @ v) / mu))
    h = np.cross(r, v)
    e_vector = (np.cross(v, h) / mu) - (r / dist)
    inclination = np.arctan2(np.sqrt(h[0] * h[0] + h[1] * h[1]), h[2]) * DEGREES_PER_RADIAN
    return a, np.sqrt(e_vector @ e_vector), inclination


def test_the_outer_orbit_of_a_hierarchy_is_about_the_inner_pairs_centre():
    masses = [np.longdouble(m) for m in ("1", "1", "0.1")]
    state = trajectories.Simulation(fields=trajectories.setup_from_elements(["1", "1", "0.1"], [INNER, OUTER])).state
    x = np.array([[b["x"], b["y"], b["z"]] for b in state])
    v = np.array([[b["vx"], b["vy"], b["vz"]] for b in state])
    centre_x = (x[0] * masses[0] + x[1] * masses[1]) / (masses[0] + masses[1])
    centre_v = (v[0] * masses[0] + v[1] * masses[1]) / (masses[0] + masses[1])
    a, e, i = kepler_elements(x[2] - centre_x, v[2] - centre_v, sum(masses))
    # Loose by a few hundred units in the last place: the test's own
    # formulas round differently.
    assert close_to(a, np.longdouble(OUTER["a"]), 400)
    assert close_to(e, np.longdouble(OUTER["e"]), 400)
    assert abs(i - np.longdouble(OUTER["i"])) < 1e-15
    # The centre of mass stays at the origin, at rest.
    total = masses[0] + masses[1] + masses[2]
    assert abs((x.T @ masses) / total).max() < 1e-17 and abs((v.T @ masses) / total).max() < 1e-17


def test_a_mean_anomaly_is_the_true_anomaly_kepler_gives():
    e, mean = np.longdouble("0.6"), np.longdouble(70) / DEGREES_PER_RADIAN
    # Kepler's equation by bisection, E - e sin E = M.
    low, high = np.longdouble(0), np.longdouble(math.pi)
    for _ in range(200):
        middle = (low + high) / 2
        low, high = (middle, high) if middle - e * np.sin(middle) < mean else (low, middle)
    true = 2 * np.arctan2(np.sqrt(1 + e) * np.sin(low / 2), np.sqrt(1 - e) * np.cos(low / 2))
    degrees = true * DEGREES_PER_RADIAN
    by_mean = {"a": "2", "e": "0.6", "mean_anomaly": "70"}
    by_true = {"a": "2", "e": "0.6", "true_anomaly": degrees}
    one, other = (trajectories.Simulation(fields=trajectories.setup_from_elements(["1", "1"], [o])).state
                  for o in (by_mean, by_true))
    for name in ("x", "y", "vx", "vy"):
        assert all(close_to(p, q, 64) for p, q in zip(one[name], other[name])), name


def test_the_texts_carry_every_digit_and_the_separator():
    fields = trajectories.setup_from_elements(["1", "0.5"], [INNER], decimal_separator=",")
    assert set(fields) == {"count", *(f"{q}{k}" for k in (1, 2, 3, 4) for q in ("x", "y", "z", "vx", "vy", "vz", "m"))}
    assert fields["m2"] == "0,5" and fields["m3"] == "0" and fields["x4"] == "0"
    commas = trajectories.Simulation(fields=fields, decimal_separator=",").state
    stops = trajectories.Simulation(fields=trajectories.setup_from_elements(["1", "0.5"], [INNER])).state
    for name in ("x", "vy"):
        assert bits(commas[name]) == bits(stops[name])


BAD_ELEMENTS = {
    "one body": ((["1"], []), "2 to 4 bodies"),
    "an orbit too few": ((["1", "1", "1"], [INNER]), "3 bodies need 2 orbits"),
    "a mass of 0": ((["1", "0"], [INNER]), "mass of body 2"),
    "a parabola": ((["1", "1"], [{"a": "1", "e": "1"}]), "parabola"),
    "a bound orbit with a < 0": ((["1", "1"], [{"a": "-1", "e": "0.5"}]), "a > 0"),
    "an unbound orbit with a > 0": ((["1", "1"], [{"a": "1", "e": "2"}]), "a < 0"),
    "an unbound orbit by mean anomaly": ((["1", "1"], [{"a": "-1", "e": "2", "mean_anomaly": "1"}]), "true anomaly"),
    "beyond the asymptote": ((["1", "1"], [{"a": "-1", "e": "2", "true_anomaly": "150"}]), "no such true anomaly"),
    "an element of no name": ((["1", "1"], [{"a": "1", "w": "3"}]), "no element 'w'"),
    "no semi-major axis": ((["1", "1"], [{"e": "0.1"}]), "semi-major axis"),
    "both anomalies": ((["1", "1"], [{"a": "1", "true_anomaly": 1, "mean_anomaly": 1}]), "not both"),
    "a text that is no number": ((["1", "1"], [{"a": "one"}]), "orbit 1 a: 'one' is not a valid"),
}


@pytest.mark.parametrize("arguments, message", BAD_ELEMENTS.values(), ids=BAD_ELEMENTS.keys())
def test_elements_of_no_orbit_are_refused(arguments, message):
    with pytest.raises(ValueError, match=message):
        trajectories.setup_from_elements(*arguments)
