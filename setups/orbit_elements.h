// Set-ups by orbital elements: bodies given by their masses and the
// osculating Kepler elements of their orbits, turned into field texts that
// carry every digit of the Extended values computed, so that the read-out
// gives the elements back at pass 0 to its last digits.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "numeric/extended.h"
#include "sim/body_state.h"

// One orbit's elements, as Kepler elements with G = 1 (mu the sum of the
// masses that orbit each other), which the read-out shows: under the
// pseudo-Newtonian attraction the motion that follows is no Kepler orbit,
// and the read-out's a and e swing about these. Angles in degrees, turned
// into radians with the read-out's DegreesPerRadian.
struct TOrbitElements {
    Extended A = 0;            // semi-major axis; negative for an unbound orbit (e > 1)
    Extended E = 0;            // eccentricity, 0 <= e < 1 (bound) or e > 1
    Extended Inclination = 0;  // i against the x-y plane
    Extended Node = 0;         // longitude of the ascending node, from +x
    Extended Periapsis = 0;    // argument of periapsis, from the node
    Extended Anomaly = 0;      // true anomaly, or the mean anomaly (bound orbits only)
    bool MeanAnomaly = false;
};

// Which body orbits what. Jacobi: orbit k takes body k + 1 about the
// centre of mass of bodies 1..k (a hierarchy: a binary, a third body about
// it, ...). Primary: orbit k takes body k + 1 about body 1 (planets about
// a star), and the read-out's pair (1, k + 1) shows its elements.
enum class TOrbitCentre { Jacobi, Primary };

// Elements that give no orbit: the message says why.
class OrbitError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The bodies in the centre-of-mass frame (at its origin, at rest), body k
// of masses[k - 1]; masses.size() is 2 to 4 and orbits one fewer. Throws
// OrbitError for a mass that is not positive or elements of no orbit.
std::vector<TBodyMotion> BodiesFromElements(const std::vector<Extended>& masses,
                                            const std::vector<TOrbitElements>& orbits, TOrbitCentre centre);

// The same as field texts by the runner's option names ("count", "x1", ...,
// "m4"), with `separator`; the bodies left over get zeros.
std::vector<std::pair<std::string, std::string>> FieldTextsFromElements(const std::vector<Extended>& masses,
                                                                        const std::vector<TOrbitElements>& orbits,
                                                                        TOrbitCentre centre,
                                                                        const std::string& separator);
