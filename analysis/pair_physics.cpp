#include "analysis/pair_physics.h"

#include <cmath>

#include "elements/pair_elements.h"
#include "numeric/quiet_flags.h"
#include "sim/kernel.h"

namespace {

// The root of a monotonic function between lo and hi, to the last bit:
// `below(r)` says whether the root lies above r.
template <class Below>
Extended Bisect(Extended lo, Extended hi, Below below)
{
    for (int n = 0; n < 20000; ++n) {
        const Extended mid = lo + ((hi - lo) / 2);
        if (!(mid > lo && mid < hi)) break;
        (below(mid) ? lo : hi) = mid;
    }
    return lo + ((hi - lo) / 2);
}

// The angular momentum squared of a circular orbit of radius r.
Extended CircularEll2(Extended mu, Extended rs, Extended r) { return ((mu * r) * (r * r)) / ((r - rs) * (r - rs)); }

// Twice the radial kinetic energy at r: 2 (eps + mu / (r - rs)) - l^2 / r^2.
Extended RadialG(Extended mu, Extended rs, Extended eps, Extended ell2, Extended r)
{
    return ((eps + (mu / (r - rs))) * 2) - (ell2 / (r * r));
}

Extended EffectivePotential(Extended mu, Extended rs, Extended ell2, Extended r)
{
    return (ell2 / ((r * r) * 2)) - (mu / (r - rs));
}

}  // namespace

TEffectivePotential EffectivePotentialOf(Extended mu, Extended rs, Extended ell)
{
    TQuietFlags quiet;
    const Extended ell2 = ell * ell;
    if (!(mu > 0 && rs >= 0 && ell2 > 0 && IsFormed(ell2))) return {};
    // l_c^2(r) falls from infinity at rs to its least value 27 mu rs / 4 at
    // 3 rs and grows beyond; it is at least mu r, so the well lies below
    // l^2 / mu.
    const Extended isco = rs * 3;
    if (rs > 0 && !(ell2 > CircularEll2(mu, rs, isco))) return {};
    const Extended well = Bisect(isco, ell2 / mu, [&](Extended r) { return CircularEll2(mu, rs, r) < ell2; });
    const Extended top = rs == 0 ? 0 : Bisect(rs, isco, [&](Extended r) { return CircularEll2(mu, rs, r) > ell2; });
    return {true, top, well};
}

TTurningPoints TurningPointsOf(Extended mu, Extended rs, Extended eps, Extended ell)
{
    TQuietFlags quiet;
    const TTurningPoints none{Absent, Absent};
    const TEffectivePotential v = EffectivePotentialOf(mu, rs, ell);
    if (!v.HasWell || !(eps < 0)) return none;
    const Extended ell2 = ell * ell;
    const bool overBarrier = rs > 0 && !(eps < EffectivePotential(mu, rs, ell2, v.BarrierTop));
    if (overBarrier || !(eps > EffectivePotential(mu, rs, ell2, v.WellBottom))) return none;

    // The radial term g rises from the barrier to the bottom of the well and
    // falls beyond it towards 2 eps < 0.
    auto g = [&](Extended r) { return RadialG(mu, rs, eps, ell2, r); };
    Extended far = v.WellBottom * 2;
    for (int n = 0; n < 20000 && !(g(far) < 0); ++n) far = far * 2;
    const Extended rp = Bisect(v.BarrierTop, v.WellBottom, [&](Extended r) { return g(r) < 0; });
    const Extended ra = Bisect(v.WellBottom, far, [&](Extended r) { return g(r) > 0; });
    return {rp, ra};
}

TPairPhysics PairPhysicsOf(const TBodyState& s, int i, int j)
{
    TQuietFlags quiet;
    TPairPhysics p;
    p.I = i, p.J = j;
    p.Mu = s.Mass[i] + s.Mass[j];
    p.Rs = PairRadius<Extended>(s, i, j);
    p.Isco = p.Rs * 3;
    p.MarginallyBound = p.Rs * 2;

    const Extended dx = s.X[j] - s.X[i], dy = s.Y[j] - s.Y[i], dz = s.Z[j] - s.Z[i];
    const Extended dvx = s.VX[j] - s.VX[i], dvy = s.VY[j] - s.VY[i], dvz = s.VZ[j] - s.VZ[i];
    p.R = std::sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
    p.ROverRs = p.R / p.Rs;
    p.Eps = ((((dvx * dvx) + (dvy * dvy)) + (dvz * dvz)) / 2) - (p.Mu / (p.R - p.Rs));
    const Extended hx = (dy * dvz) - (dz * dvy), hy = (dz * dvx) - (dx * dvz), hz = (dx * dvy) - (dy * dvx);
    p.Ell = std::sqrt(((hx * hx) + (hy * hy)) + (hz * hz));

    // Turning points describe the motion only while the pair is in its well.
    const TTurningPoints t = TurningPointsOf(p.Mu, p.Rs, p.Eps, p.Ell);
    const bool inWell = p.R >= t.Rp * (1 - 1e-12L) && p.R <= t.Ra * (1 + 1e-12L);
    p.Rp = inWell ? t.Rp : Absent;
    p.Ra = inWell ? t.Ra : Absent;
    p.ApsA = (p.Rp + p.Ra) / 2;
    p.ApsE = (p.Ra - p.Rp) / (p.Ra + p.Rp);

    const TPairEntry kepler = ComputePairIn<Extended>(TBodies<Extended>(s), i, j, 0, 0);
    p.KeplerA = kepler.SemiMajor, p.KeplerE = kepler.Eccentricity, p.Inclination = kepler.Inclination;
    return p;
}
