// The quantities of the runner's analysis files worked out again from a
// state, by formulas of the tests' own that share no code with the
// program's analysis: the turning points as roots of a cubic in closed
// form, the radial period and the advance by a quadrature of their own.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace formulas {

constexpr long double LightSpeedSquared = 101505625;
constexpr long double Pi = std::numbers::pi_v<long double>;
constexpr long double DegreesPerRadian = 180 / Pi;

struct TBody {
    long double X = 0, Y = 0, Z = 0, VX = 0, VY = 0, VZ = 0, M = 0;
};
using TBodies = std::vector<TBody>;  // bodies 1..n at [0..n-1]

inline long double Length(long double x, long double y, long double z) { return std::sqrt(x * x + y * y + z * z); }

// The pair force's radius: from the heavier mass, 0 without the correction.
inline long double PairRs(const TBody& a, const TBody& b, bool newtonian)
{
    return newtonian ? 0 : 2 * std::max(a.M, b.M) / LightSpeedSquared;
}

// The turning points rp < ra of the radial motion: where the radial kinetic
// term 2 (eps + mu / (r - rs)) - l^2 / r^2 vanishes, that is, the two upper
// roots of 2 eps r^3 + 2 (mu - eps rs) r^2 - l^2 r + l^2 rs = 0, whose
// lowest root r0 lies below rs. Solved by Viete's trigonometric form and
// polished by Newton steps. None for a pair that is not bound in the well.
struct TTurningPoints {
    long double R0, Rp, Ra;
};
inline std::optional<TTurningPoints> TurningPoints(long double mu, long double rs, long double eps, long double ell)
{
    if (!(eps < 0)) return std::nullopt;
    const long double l2 = ell * ell;
    const long double b = (mu - eps * rs) / eps, c = -l2 / (2 * eps), d = l2 * rs / (2 * eps);
    const long double p = c - b * b / 3, q = 2 * b * b * b / 27 - b * c / 3 + d;
    if (!(4 * p * p * p + 27 * q * q < 0)) return std::nullopt;
    const long double scale = 2 * std::sqrt(-p / 3);
    const long double phi = std::acos(std::clamp(3 * q / (2 * p) * std::sqrt(-3 / p), -1.0L, 1.0L));
    long double roots[3];
    for (int k = 0; k < 3; ++k) {
        long double r = scale * std::cos(phi / 3 - 2 * Pi * k / 3) - b / 3;
        for (int n = 0; n < 3; ++n) {
            const long double f = ((2 * eps * r + 2 * (mu - eps * rs)) * r - l2) * r + l2 * rs;
            const long double slope = (6 * eps * r + 4 * (mu - eps * rs)) * r - l2;
            r -= f / slope;
        }
        roots[k] = r;
    }
    std::sort(roots, roots + 3);
    // Over the barrier nothing turns the pair back before rs.
    if (!(roots[1] > rs)) return std::nullopt;
    return TTurningPoints{roots[0], roots[1], roots[2]};
}

// The radial period and the advance of the periapsis in it (radians), for
// an isolated pair: with r = A - B cos(theta) between the turning points,
// dr / sqrt(g) = r sqrt((r - rs) / (-2 eps (r - r0))) dtheta has no
// singularity left, and the trapezoid rule over the smooth, periodic
// integrand converges fast.
struct TRadialOrbit {
    long double Period, Advance;
};
inline TRadialOrbit RadialOrbit(long double rs, long double eps, long double ell, const TTurningPoints& t)
{
    constexpr int Steps = 400;
    const long double a = (t.Ra + t.Rp) / 2, b = (t.Ra - t.Rp) / 2;
    long double period = 0, angle = 0;
    for (int n = 0; n <= Steps; ++n) {
        const long double weight = (n == 0 || n == Steps) ? 0.5L : 1;
        const long double r = a - b * std::cos(Pi * n / Steps);
        const long double dtdtheta = r * std::sqrt((r - rs) / (-2 * eps * (r - t.R0)));
        period += weight * dtdtheta;
        angle += weight * dtdtheta * ell / (r * r);
    }
    const long double h = Pi / Steps;
    return {2 * h * period, 2 * h * angle - 2 * Pi};
}

// One pair (i < j), body j relative to body i, as the --pairs columns
// describe it.
struct TPair {
    long double Mu, MHeavy, Rs, R, Eps, Ell;
    long double KeplerA, KeplerE, Inc;  // the osculating ellipse; Inc in degrees
    std::optional<TTurningPoints> Turning;
};
inline TPair PairOf(const TBody& i, const TBody& j, bool newtonian)
{
    TPair p;
    p.Mu = i.M + j.M;
    p.MHeavy = std::max(i.M, j.M);
    p.Rs = PairRs(i, j, newtonian);
    const long double x = j.X - i.X, y = j.Y - i.Y, z = j.Z - i.Z;
    const long double vx = j.VX - i.VX, vy = j.VY - i.VY, vz = j.VZ - i.VZ;
    p.R = Length(x, y, z);
    const long double v2 = vx * vx + vy * vy + vz * vz;
    p.Eps = v2 / 2 - p.Mu / (p.R - p.Rs);
    const long double hx = y * vz - z * vy, hy = z * vx - x * vz, hz = x * vy - y * vx;
    p.Ell = Length(hx, hy, hz);
    p.KeplerA = 1 / (2 / p.R - v2 / p.Mu);
    p.KeplerE = std::sqrt(1 - p.Ell * p.Ell / (p.Mu * p.KeplerA));
    p.Inc = std::acos(hz / p.Ell) * DegreesPerRadian;
    p.Turning = TurningPoints(p.Mu, p.Rs, p.Eps, p.Ell);
    return p;
}

}  // namespace formulas
