/*
 * Turns masses and orbital elements into positions and velocities about the common centre of mass,
 * and these into field texts. Check first refuses what the formulas cannot take.
 * BodiesFromElements then places one body after another: InPlane solves the orbit in its own
 * plane, Oriented turns it into space, and the result is added to the motion of the chosen centre.
 * The gravitational parameter is a plain sum of masses, so the units are those in which the
 * gravitational constant is 1. FieldTextsFromElements writes the outcome as pairs of field name
 * and text.
 */
#include "setups/orbit_elements.h"

#include <cmath>
#include <limits>

#include "elements/pair_elements.h"
#include "inputs/fields.h"
#include "text/number_format.h"

namespace {

struct TVector {
    Extended X = 0, Y = 0, Z = 0;
};

TVector Plus(const TVector& a, const TVector& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
TVector Minus(const TVector& a, const TVector& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
TVector Times(const TVector& a, Extended k) { return {a.X * k, a.Y * k, a.Z * k}; }
TVector Over(const TVector& a, Extended k) { return {a.X / k, a.Y / k, a.Z / k}; }

Extended Radians(Extended degrees) { return degrees / DegreesPerRadian; }

// E - e sin E = M by Newton's method, to where a step changes nothing or
// stops shrinking.
Extended EccentricAnomaly(Extended e, Extended meanAnomaly)
{
    // Starts at pi for large e, where the divisor is 1 + e; near E = 0 it would be as small as 1 -
    // e and the first step could overshoot far. With e = 0.5 and M = pi/2 the first step is -0.5,
    // so E goes from 1.5708 to 2.0708, and the next brings it to about 2.021.
    Extended E = e < 0.8L ? meanAnomaly : Extended(3.14159265358979323846L);
    Extended lastStep = std::numeric_limits<Extended>::infinity();
    for (int n = 0; n < 100; ++n) {
        const Extended step = ((E - (e * std::sin(E))) - meanAnomaly) / (1 - (e * std::cos(E)));
        // Written as a negation so that a NaN step also ends the loop. The step that failed to
        // shrink is not applied.
        if (step == 0 || !(std::fabs(step) < lastStep)) break;
        E = E - step;
        lastStep = std::fabs(step);
    }
    return E;
}

struct TRelative {
    TVector R, V;
};

// The position and velocity in the orbit's plane, periapsis along +x.
TRelative InPlane(Extended mu, const TOrbitElements& o)
{
    const Extended a = o.A, e = o.E;
    // Mean anomalies come only with e < 1, as Check refuses the others, so the root is real. Both
    // branches agree: for mu = 1, a = 1, e = 0.5 and anomaly 0, each gives x = 0.5 and a y
    // velocity of about 1.732.
    if (o.MeanAnomaly) {
        const Extended E = EccentricAnomaly(e, Radians(o.Anomaly));
        const Extended cosE = std::cos(E), sinE = std::sin(E);
        const Extended root = std::sqrt((1 - e) * (1 + e));
        const Extended r = a * (1 - (e * cosE));
        const Extended speed = std::sqrt(mu * a) / r;
        return {{a * (cosE - e), (a * root) * sinE, 0}, {-(speed * sinE), (speed * root) * cosE, 0}};
    }
    const Extended nu = Radians(o.Anomaly);
    const Extended cosNu = std::cos(nu), sinNu = std::sin(nu);
    // Positive for unbound orbits too, where a and 1 - e are both negative. The factored form
    // avoids the cancellation of 1 - e * e near e = 1.
    const Extended p = (a * (1 - e)) * (1 + e);
    const Extended r = p / (1 + (e * cosNu));
    const Extended speed = std::sqrt(mu / p);
    return {{r * cosNu, r * sinNu, 0}, {-(speed * sinNu), speed * (e + cosNu), 0}};
}

// The orbit's plane turned by the node, the inclination and the periapsis.
TRelative Oriented(const TRelative& plane, const TOrbitElements& o)
{
    const Extended i = Radians(o.Inclination), node = Radians(o.Node), w = Radians(o.Periapsis);
    const Extended cO = std::cos(node), sO = std::sin(node), cw = std::cos(w), sw = std::sin(w);
    const Extended ci = std::cos(i), si = std::sin(i);
    // P and Q are the directions in space of the plane's x and y axes; its z is 0, so no third is
    // needed. With all angles 0 they are (1, 0, 0) and (0, 1, 0); an inclination of 90 degrees
    // alone turns Q to +z.
    const TVector P{(cO * cw) - ((sO * sw) * ci), (sO * cw) + ((cO * sw) * ci), sw * si};
    const TVector Q{-(cO * sw) - ((sO * cw) * ci), ((cO * cw) * ci) - (sO * sw), cw * si};
    return {Plus(Times(P, plane.R.X), Times(Q, plane.R.Y)), Plus(Times(P, plane.V.X), Times(Q, plane.V.Y))};
}

void Check(const std::vector<Extended>& masses, const std::vector<TOrbitElements>& orbits)
{
    // Comes first because the test below subtracts 1 from the unsigned size, which would wrap for
    // an empty list.
    if (masses.size() < 2 || masses.size() > InputBodies)
        throw OrbitError("elements set up 2 to " + std::to_string(InputBodies) + " bodies, not " +
                         std::to_string(masses.size()));
    if (orbits.size() != masses.size() - 1)
        throw OrbitError(std::to_string(masses.size()) + " bodies need " + std::to_string(masses.size() - 1) +
                         " orbits, not " + std::to_string(orbits.size()));
    for (std::size_t k = 0; k < masses.size(); ++k)
        if (!(masses[k] > 0 && std::isfinite(masses[k])))
            throw OrbitError("the mass of body " + std::to_string(k + 1) + " must be positive");
    for (std::size_t k = 0; k < orbits.size(); ++k) {
        const TOrbitElements& o = orbits[k];
        const std::string orbit = "orbit " + std::to_string(k + 1) + ": ";
        // Comes before the range tests, so the comparisons below never see a NaN or an infinity.
        for (Extended v : {o.A, o.E, o.Inclination, o.Node, o.Periapsis, o.Anomaly})
            if (!std::isfinite(v)) throw OrbitError(orbit + "every element must be finite");
        if (!(o.E >= 0)) throw OrbitError(orbit + "e must be at least 0");
        if (o.E == 1) throw OrbitError(orbit + "e = 1 (a parabola) has no semi-major axis");
        if (o.E < 1 && !(o.A > 0)) throw OrbitError(orbit + "a bound orbit (e < 1) needs a > 0");
        if (o.E > 1) {
            if (!(o.A < 0)) throw OrbitError(orbit + "an unbound orbit (e > 1) needs a < 0");
            if (o.MeanAnomaly) throw OrbitError(orbit + "an unbound orbit is given by its true anomaly");
            // Keeps the divisor of r in InPlane above zero. For e = 2 the true anomaly must lie
            // strictly between -120 and 120 degrees.
            if (!(1 + (o.E * std::cos(Radians(o.Anomaly))) > 0))
                throw OrbitError(orbit + "an unbound orbit reaches no such true anomaly");
        }
    }
}

}  // namespace

std::vector<TBodyMotion> BodiesFromElements(const std::vector<Extended>& masses,
                                            const std::vector<TOrbitElements>& orbits, TOrbitCentre centre)
{
    Check(masses, orbits);
    const std::size_t n = masses.size();
    // Zeros throughout: body 1 starts at rest at the origin, and the others are placed relative to
    // it until the final shift.
    std::vector<TVector> x(n), v(n);
    // The centre of mass of the bodies placed so far, and their mass.
    TVector inner = x[0], innerVelocity = v[0];
    Extended innerMass = masses[0];
    for (std::size_t k = 1; k < n; ++k) {
        const bool jacobi = centre == TOrbitCentre::Jacobi;
        // Jacobi orbits go round the centre of mass of the bodies already placed, the others round
        // body 1. For the second body the two are the same, as only body 1 is inside.
        const Extended mu = (jacobi ? innerMass : masses[0]) + masses[k];
        const TRelative orbit = Oriented(InPlane(mu, orbits[k - 1]), orbits[k - 1]);
        x[k] = Plus(jacobi ? inner : x[0], orbit.R);
        v[k] = Plus(jacobi ? innerVelocity : v[0], orbit.V);
        const Extended mass = innerMass + masses[k];
        // Kept up for both kinds of centre, since after the last body it is the centre of mass of
        // them all, which the shift below needs. Masses 3 and 1 with the second at x = 4 give 1,
        // so the bodies end at x = -1 and 3.
        inner = Over(Plus(Times(inner, innerMass), Times(x[k], masses[k])), mass);
        innerVelocity = Over(Plus(Times(innerVelocity, innerMass), Times(v[k], masses[k])), mass);
        innerMass = mass;
    }
    std::vector<TBodyMotion> bodies(n);
    for (std::size_t k = 0; k < n; ++k) {
        const TVector r = Minus(x[k], inner), u = Minus(v[k], innerVelocity);
        bodies[k] = {r.X, r.Y, r.Z, u.X, u.Y, u.Z};
    }
    // Finite elements can still overflow or divide by a vanished distance on the way, so the
    // results are tested as well.
    for (const TBodyMotion& b : bodies)
        for (Extended value : {b.X, b.Y, b.Z, b.VX, b.VY, b.VZ})
            if (!std::isfinite(value)) throw OrbitError("the elements give a position or velocity beyond Extended");
    return bodies;
}

std::vector<std::pair<std::string, std::string>> FieldTextsFromElements(const std::vector<Extended>& masses,
                                                                        const std::vector<TOrbitElements>& orbits,
                                                                        TOrbitCentre centre,
                                                                        const std::string& separator)
{
    const std::vector<TBodyMotion> bodies = BodiesFromElements(masses, orbits, centre);
    const auto text = [&](Extended value) {
        std::string t = ExtendedText(value);
        // Only the decimal point is traded; a text without one stays as it is.
        if (const auto point = t.find('.'); point != std::string::npos) t.replace(point, 1, separator);
        return t;
    };
    std::vector<std::pair<std::string, std::string>> texts{{"count", std::to_string(bodies.size())}};
    // Runs over every input body, not just those placed: the rest get zeros, so each of these
    // fields has a text. Bodies count from 1, the vectors from 0.
    for (int body = 1; body <= InputBodies; ++body) {
        const bool placed = static_cast<std::size_t>(body) <= bodies.size();
        const TBodyMotion b = placed ? bodies[body - 1] : TBodyMotion{};
        const Extended mass = placed ? masses[body - 1] : 0;
        const std::pair<TQuantity, Extended> values[] = {
            {TQuantity::X, b.X},   {TQuantity::Y, b.Y},   {TQuantity::Z, b.Z},    {TQuantity::VX, b.VX},
            {TQuantity::VY, b.VY}, {TQuantity::VZ, b.VZ}, {TQuantity::Mass, mass}};
        // The name is Option without its first two characters.
        for (const auto& [quantity, value] : values)
            texts.emplace_back(FieldOf(body, quantity).Option + 2, text(value));
    }
    return texts;
}
