"""Set-ups by orbital elements: the bodies' field texts from their masses and
the osculating Kepler elements of their orbits, computed in 80 bits by the
engine (setups/orbit_elements.h)."""

from collections.abc import Mapping, Sequence

from . import _trajectories as _engine
from ._numbers import number_text

ORBIT_KEYS = ("a", "e", "i", "node", "periapsis", "true_anomaly", "mean_anomaly")
CENTRES = ("jacobi", "primary")


def setup_from_elements(masses, orbits, *, centre="jacobi", decimal_separator="."):
    """The field texts (``count``, ``x1`` ... ``m4``) of 2 to 4 bodies with
    `masses`, placed by `orbits`, one fewer than the bodies: each a dict of
    ``a`` (semi-major axis, negative for e > 1), ``e``, ``i`` (inclination
    to the x-y plane), ``node`` (longitude of the ascending node, from +x),
    ``periapsis`` (argument of periapsis) and ``true_anomaly`` or
    ``mean_anomaly``; angles in degrees, those left out 0. With `centre`
    "jacobi" orbit k takes body k + 1 about the centre of mass of bodies
    1..k, with "primary" about body 1. The elements are Kepler elements with
    G = 1 and mu the sum of the orbiting masses, the read-out's: the run's
    pairs table gives back a, e and i at pass 0 to the last digits (for
    "primary" every pair (1, k); for "jacobi" the pair (1, 2)). The bodies
    start in the centre-of-mass frame; the texts carry every digit, written
    with `decimal_separator`, for ``run(fields=...)`` or ``write_setup``.
    Numbers are taken as fields take them: a str, int, Decimal, Fraction or
    np.longdouble exactly."""
    if not isinstance(masses, Sequence) or isinstance(masses, str):
        raise TypeError(f"masses takes a list of numbers, not {type(masses).__name__}")
    if not isinstance(orbits, Sequence) or isinstance(orbits, str):
        raise TypeError(f"orbits takes a list of dicts, not {type(orbits).__name__}")
    if centre not in CENTRES:
        raise ValueError(f"centre takes 'jacobi' or 'primary', not {centre!r}")
    if not isinstance(decimal_separator, str):
        raise TypeError(f"decimal_separator takes a str, not {type(decimal_separator).__name__}")
    mass_texts = [number_text(f"mass {k + 1}", m, ".") for k, m in enumerate(masses)]
    orbit_texts = []
    for k, orbit in enumerate(orbits):
        if not isinstance(orbit, Mapping):
            raise TypeError(f"orbit {k + 1} takes a dict of elements, not {type(orbit).__name__}")
        unknown = [key for key in orbit if key not in ORBIT_KEYS]
        if unknown:
            raise ValueError(f"orbit {k + 1} has no element {unknown[0]!r}; the elements are {', '.join(ORBIT_KEYS)}")
        if "a" not in orbit:
            raise ValueError(f"orbit {k + 1} needs its semi-major axis a")
        if "true_anomaly" in orbit and "mean_anomaly" in orbit:
            raise ValueError(f"orbit {k + 1} takes a true or a mean anomaly, not both")
        orbit_texts.append({key: number_text(f"orbit {k + 1} {key}", value, ".") for key, value in orbit.items()})
    return dict(_engine.fields_from_elements(mass_texts, orbit_texts, centre, decimal_separator))
