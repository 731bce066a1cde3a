#!/usr/bin/python3
"""Independent checks of the figures the runner's analysis gives: each one
computed here, from the runner's own output read as a separate process, by
code of this script (a quadrature in mpmath, an escape count by a
physicist's rule, the energy of a parabolic pair), never by the program's
analysis judging itself.

Usage: check_physics.py [--long] RUNNER
Without --long it takes about 15 s, its checks side by side (30 s of one
core in all); --long adds the Pythagorean problem at step parameters 1, 4
and 16 (240 million passes at 16: about 2.5 minutes). Each failure is
printed; the status is 1 if any.
"""
import concurrent.futures
import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile

import mpmath as mp

mp.mp.dps = 40
LIGHT_SPEED_SQUARED = mp.mpf(101505625)
RUNNER = None


def run(*args):
    """The runner's standard output for these options; a failed run is a failure."""
    done = subprocess.run([RUNNER, "--quiet", *args], capture_output=True, text=True)
    if done.returncode not in (0, 3):
        raise AssertionError(f"{' '.join(args)}: status {done.returncode}: {done.stderr}")
    return done.stdout


def rows(text):
    return list(csv.DictReader(io.StringIO(text)))


def expect(faults, ok, message):
    if not ok:
        faults.append(message)


# --- The periapsis advance of an isolated pair, by quadrature -------------

def advance_of_pair(heavy, light, x, vy, newtonian=False):
    """The exact advance (degrees) per radial period of a pair whose light
    body starts at (x, 0) moving at (0, vy) relative to the heavy one, under
    the pair force mu / (r - rs)^2: 2 int l dr / (r^2 sqrt(g)) - 2 pi between
    the turning points, g = 2 (eps + mu / (r - rs)) - l^2 / r^2, with
    r = (ra + rp) / 2 - (ra - rp) / 2 cos(theta) taking away the endpoint
    singularities."""
    heavy, light, x, vy = (mp.mpf(v) for v in (heavy, light, x, vy))
    mu = heavy + light
    rs = mp.mpf(0) if newtonian else 2 * max(heavy, light) / LIGHT_SPEED_SQUARED
    ell = x * vy
    eps = vy ** 2 / 2 - mu / (x - rs)

    def g(r):
        return 2 * (eps + mu / (r - rs)) - ell ** 2 / r ** 2

    # x is a turning point (the velocity is perpendicular); the other one
    # lies where g changes sign again, found by bisection.
    outward = vy ** 2 > mu * x / (x - rs) ** 2
    inside, outside = (x * (1 + mp.mpf("1e-20")), 2 * x) if outward else (x / 2, x * (1 - mp.mpf("1e-20")))
    if outward:
        while g(outside) > 0:
            outside *= 2
    else:
        while g(inside) > 0:
            inside /= 2
    for _ in range(200):
        middle = (inside + outside) / 2
        if (g(middle) > 0) == outward:
            inside = middle
        else:
            outside = middle
    other = (inside + outside) / 2
    rp, ra = (x, other) if outward else (other, x)
    middle, half = (ra + rp) / 2, (ra - rp) / 2

    def swept(theta):
        # The integrand is finite at both ends; the few nodes next to them
        # where g rounds to 0 or below weigh nothing.
        r = middle - half * mp.cos(theta)
        gr = g(r)
        return ell / r ** 2 / mp.sqrt(gr) * half * mp.sin(theta) if gr > 0 else mp.mpf(0)

    return (2 * mp.quad(swept, [0, mp.pi / 2, mp.pi]) - 2 * mp.pi) * 180 / mp.pi


ROSETTE = ("1e7", "1", "1", "4180.95918967182")
# Periapsis 10 rs, apoapsis 16 rs around 1e7: rs changes the orbit itself.
TEN_RS = ("1e7", "1", "1.9703341563583299", "2720.8932356094359")
MERCURY = ("1", "1.660137e-7", "0.307499510", "1.980090177")


def pair_options(heavy, light, x, vy, vx="0"):
    return ["--decimal-separator", ".", "--count", "2", "--m1", heavy, "--x1", "0", "--vy1", "0",
            "--m2", light, "--x2", x, "--vx2", vx, "--vy2", vy]


def check_meter(name, pair, exact, options, faults):
    """The exact advance is the literal value this quadrature gives; the
    two-step estimate of the meter's error agrees with the true error
    (measured less exact) to a thousandth of it, and the extrapolated advance
    with the exact one to a thousandth of the error."""
    quadrature = advance_of_pair(*pair)
    expect(faults, abs(quadrature - mp.mpf(exact)) < mp.mpf(exact) * mp.mpf("1e-12"),
           f"{name}: the quadrature gives {mp.nstr(quadrature, 16)}, not {exact}")
    first = rows(run(*options, "--precession", "-", "--meter-error"))[0]
    measured, error = mp.mpf(first["dpomega_deg"]), mp.mpf(first["error_deg"])
    true_error = measured - quadrature
    expect(faults, abs(error - true_error) <= abs(true_error) / 1000,
           f"{name}: error_deg {first['error_deg']} against the true error {mp.nstr(true_error, 8)}")
    expect(faults, abs(mp.mpf(first["extrapolated_deg"]) - quadrature) <= abs(true_error) / 1000,
           f"{name}: extrapolated_deg {first['extrapolated_deg']} against {mp.nstr(quadrature, 16)}")
    return first


def meter_checks():
    faults = []
    rosette = check_meter("rosette", ROSETTE, "97.845973175359391806", ["--preset", "pseudo-newtonian-rosette",
                                                                       "--passes", "200000"], faults)
    ten_rs = check_meter("periapsis at 10 rs", TEN_RS, "36.807406963649065663",
                         [*pair_options(*TEN_RS), "--passes", "400000"], faults)
    mercury = check_meter("mercury", MERCURY, "1.9133030686796584139e-5",
                          ["--preset", "mercury", "--passes", "3000000"], faults)
    # The Newtonian twin stands for the error only where rs hardly changes
    # the orbit: Mercury's, which agrees with the two-step estimate.
    expect(faults, rosette["newtonian_deg"] == "—" and ten_rs["newtonian_deg"] == "—",
           "the Newtonian twin is shown near rs")
    expect(faults, abs(float(mercury["newtonian_deg"]) - float(mercury["error_deg"])) < 1e-3 * 1.02e-8,
           f"mercury: the twin reads {mercury['newtonian_deg']}, the two steps {mercury['error_deg']}")
    # A third body advances the inner pair itself: the Kozai-Lidov binary
    # turns by -2.91 degrees in its first period, of which the meter's error
    # is a millionth; no twin for three bodies.
    kozai = [r for r in rows(run("--preset", "kozai-lidov", "--passes", "400000", "--precession", "-",
                                 "--meter-error")) if (r["i"], r["j"], r["n"]) == ("1", "2", "1")][0]
    expect(faults, abs(float(kozai["dpomega_deg"]) + 2.91135) < 1e-5 and abs(float(kozai["error_deg"])) < 1e-5
           and kozai["newtonian_deg"] == "—", f"kozai-lidov: {kozai}")
    return faults


# --- Escapes, counted from the runner's own state rows -------------------

def escapes_in_rows(text, count, masses, radius):
    """Bodies that leave the rest of the system, by this script's rule:
    beyond `radius` from the others' centre of mass and from each of them,
    moving away from that centre and unbound from it (Newtonian energy of
    the relative motion, with mu the total mass); counted once until bound
    again or back inside. Sampled at the rows."""
    states = {}
    for row in rows(text):
        states.setdefault(int(row["pass"]), {})[int(row["body"])] = [float(row[k]) for k in
                                                                     ("x", "y", "z", "vx", "vy", "vz")]
    escaping, found = set(), []
    for passed in sorted(states):
        s = states[passed]
        for k in (range(1, 2) if count == 2 else range(1, count + 1)):
            others = [n for n in range(1, count + 1) if n != k]
            mass = sum(masses[n] for n in others)
            centre = [sum(masses[n] * s[n][c] for n in others) / mass for c in range(6)]
            d = [s[k][c] - centre[c] for c in range(6)]
            r = math.sqrt(sum(v * v for v in d[:3]))
            energy = sum(v * v for v in d[3:]) / 2 - (mass + masses[k]) / r
            far = all(math.dist(s[k][:3], s[n][:3]) > radius for n in others)
            moving_away = sum(d[c] * d[c + 3] for c in range(3)) > 0
            if k in escaping:
                if not (r > radius and energy > 0):
                    escaping.discard(k)
            elif far and moving_away and r > radius and energy > 0:
                escaping.add(k)
                found.append(k)
    return found


def check_escapes(name, options, count, masses, passes, radius, every, expected_bodies, faults):
    with tempfile.TemporaryDirectory() as folder:
        events = os.path.join(folder, "events")
        text = run(*options, "--passes", str(passes), "--every", str(every), "--events", events,
                   "--escape-radius", str(radius))
        with open(events) as f:
            reported = [json.loads(line) for line in f if '"escape"' in line]
    counted = escapes_in_rows(text, count, masses, radius)
    expect(faults, counted == expected_bodies, f"{name}: the rows show escapes of bodies {counted}")
    expect(faults, [e["i"] for e in reported] == expected_bodies,
           f"{name}: the runner reports {len(reported)} escapes: {reported[:3]}")


def escape_checks(check):
    faults = []
    cases = {
        # One body leaves the binary the other two form; their pair energy
        # with it dips below 0 every binary orbit, 21 times in all.
        "lagrange-triangle": (["--preset", "lagrange-triangle"], 3, {1: 1, 2: 1, 3: 1}, 20000000, 100, 5000, [3]),
        "circumbinary-unstable": (["--preset", "circumbinary-unstable"], 3, {1: 0.9, 2: 0.1, 3: 1e-9}, 6000000,
                                  100, 5000, [3]),
        # Body 1 (mass 3) leaves bodies 2 and 3.
        "pythagorean": (["--preset", "pythagorean", "--step", "1"], 3, {1: 3, 2: 4, 3: 5}, 9000000, 10, 5000, [1]),
        "hyperbolic pair": (pair_options("1", "1", "1", "2.5", vx="0.1"), 2, {1: 1, 2: 1}, 200000, 2, 100,
                            [1]),
    }
    check(cases, faults)
    return faults


# --- dE: one rule, over every pass ---------------------------------------

# Two unit masses at r = 1, the second at the parabolic speed sqrt(2 mu /
# (r - rs)) to 20 digits: E0 = -2.2e-19 is the rounding of 0, against which
# (E - E0) / |E0| read 1.1e10.
PARABOLIC_SPEED = "2.0000000197033418546"
PARABOLIC = pair_options("1", "1", "1", PARABOLIC_SPEED)


def energy_scale(heavy, light, x, vy):
    """K + |U| at the start, in the frame of the centre of mass."""
    heavy, light, x, vy = (mp.mpf(v) for v in (heavy, light, x, vy))
    reduced = heavy * light / (heavy + light)
    rs = 2 * max(heavy, light) / LIGHT_SPEED_SQUARED
    return reduced * vy ** 2 / 2 + heavy * light / (x - rs)


def conserved_checks():
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        every_pass, summary = os.path.join(folder, "every"), os.path.join(folder, "summary")
        run(*PARABOLIC, "--passes", "20000", "--every", "1", "--diagnostics", every_pass)
        run(*PARABOLIC, "--passes", "20000", "--every", "10000", "--summary", summary)
        with open(every_pass) as f:
            diagnostics = rows(f.read())
        with open(summary) as f:
            largest = json.load(f)["largest_abs_dE"]
        # dE is E - E0 against a tenth of K + |U| whenever |E0| is smaller.
        E0 = mp.mpf(diagnostics[0]["E"])
        scale = max(abs(E0), energy_scale("1", "1", "1", PARABOLIC_SPEED) / 10)
        worst = 0
        for row in diagnostics:
            expected = (mp.mpf(row["E"]) - E0) / scale
            worst = max(worst, abs(float(row["dE"])))
            if abs(mp.mpf(row["dE"]) - expected) > abs(expected) * mp.mpf("1e-15") + mp.mpf("1e-30"):
                faults.append(f"parabolic pair, pass {row['pass']}: dE {row['dE']}, not {mp.nstr(expected, 21)}")
                break
        expect(faults, 0 < abs(E0) < 1e-18 and 1e-8 < worst < 2e-8, f"parabolic pair: E0 {E0}, largest dE {worst}")
        # The summary's largest |dE| with a row every 10000 passes is that of
        # every pass.
        expect(faults, float(largest) == worst, f"parabolic pair: summary's largest |dE| {largest}, not {worst}")
    return faults


# --- The Pythagorean problem, converged ----------------------------------

def pythagorean_figures(step):
    """After 15 million passes per step parameter (t = 52 to 54, long after
    the last close encounter at t = 29.9): the energy of the binary of bodies
    2 and 3 under the program's pair force, and the energy of body 1's motion
    relative to the binary's centre of mass per unit reduced mass (negative:
    still bound to it)."""
    passes = 15000000 * step
    text = run("--preset", "pythagorean", "--step", str(step), "--passes", str(passes), "--every", str(passes))
    s = {int(r["body"]): [float(r[k]) for k in ("x", "y", "z", "vx", "vy", "vz")] for r in rows(text)
         if int(r["pass"]) == passes}
    binary = [s[3][c] - s[2][c] for c in range(6)]
    r = math.sqrt(sum(v * v for v in binary[:3]))
    binary_energy = (4 * 5 / 9) * (sum(v * v for v in binary[3:]) / 2 - 9 / (r - 2 * 5 / float(LIGHT_SPEED_SQUARED)))
    centre = [(4 * s[2][c] + 5 * s[3][c]) / 9 for c in range(6)]
    single = [s[1][c] - centre[c] for c in range(6)]
    distance = math.sqrt(sum(v * v for v in single[:3]))
    single_energy = sum(v * v for v in single[3:]) / 2 - 12 / distance
    return binary_energy, single_energy


def long_checks():
    """At step parameter 16 (the set-up's own) and 4 bodies 2 and 3 settle
    into a binary of energy -25.57 and -25.55 and body 1 stays bound to it;
    at 1 the binary is 5 % off and body 1 escapes."""
    faults = []
    with concurrent.futures.ThreadPoolExecutor() as pool:
        figures = dict(zip((1, 4, 16), pool.map(pythagorean_figures, (1, 4, 16))))
    print("pythagorean (binary energy, body 1's energy) by step parameter:", figures)
    (b1, e1), (b4, e4), (b16, e16) = figures[1], figures[4], figures[16]
    expect(faults, abs(b16 + 25.568) < 0.005 and -0.035 < e16 < -0.025, f"pythagorean at 16: {figures[16]}")
    expect(faults, abs(b4 - b16) < 0.002 * abs(b16) and e4 < 0, f"pythagorean at 4: {figures[4]}")
    expect(faults, abs(b1 + 26.976) < 0.005 and e1 > 0.5, f"pythagorean at 1: {figures[1]}")
    return faults


def main(argv):
    global RUNNER
    long = "--long" in argv
    RUNNER = [a for a in argv if a != "--long"][0]

    def escape_cases(cases, faults):
        with concurrent.futures.ThreadPoolExecutor() as pool:
            for future in [pool.submit(check_escapes, name, *case, faults) for name, case in cases.items()]:
                future.result()

    with concurrent.futures.ThreadPoolExecutor() as pool:
        jobs = [pool.submit(meter_checks), pool.submit(escape_checks, escape_cases), pool.submit(conserved_checks)]
        if long:
            jobs.append(pool.submit(long_checks))
        faults = []
        for job in jobs:
            try:
                faults += job.result()
            except Exception as e:  # a missing column or a failed run fails its group, not the others
                faults.append(f"{type(e).__name__}: {e}")
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
