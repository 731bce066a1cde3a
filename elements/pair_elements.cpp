#include "elements/pair_elements.h"

#include <algorithm>

TPairEntry PairEntry(const TPairElements& p, int lo, int hi)
{
    return {p.DX[lo][hi], p.DY[lo][hi], p.DZ[lo][hi], p.DVX[lo][hi], p.DVY[lo][hi], p.DVZ[lo][hi],
            p.Dist[lo][hi], p.Speed[lo][hi], p.SemiMajor[lo][hi], p.HX[lo][hi], p.HY[lo][hi],
            p.HZ[lo][hi], p.H2[lo][hi], p.Eccentricity[lo][hi], p.Inclination[lo][hi],
            p.SemiMajorRef[lo][hi], p.EccentricityRef[lo][hi], p.Drift[lo][hi]};
}

void StorePairEntry(TPairElements& p, int lo, int hi, const TPairEntry& e)
{
    p.DX[lo][hi] = e.DX, p.DY[lo][hi] = e.DY, p.DZ[lo][hi] = e.DZ;
    p.DVX[lo][hi] = e.DVX, p.DVY[lo][hi] = e.DVY, p.DVZ[lo][hi] = e.DVZ;
    p.Dist[lo][hi] = e.Dist, p.Speed[lo][hi] = e.Speed, p.SemiMajor[lo][hi] = e.SemiMajor;
    p.HX[lo][hi] = e.HX, p.HY[lo][hi] = e.HY, p.HZ[lo][hi] = e.HZ, p.H2[lo][hi] = e.H2;
    p.Eccentricity[lo][hi] = e.Eccentricity, p.Inclination[lo][hi] = e.Inclination;
    p.SemiMajorRef[lo][hi] = e.SemiMajorRef, p.EccentricityRef[lo][hi] = e.EccentricityRef;
    p.Drift[lo][hi] = e.Drift;
}

void UpdatePairElements(TPairElements& pairs, const TBodyState& state, int b, int m, int HoldReference)
{
    const int lo = std::min(b, m), hi = std::max(b, m);
    const TPairEntry previous = PairEntry(pairs, lo, hi);
    const bool hold = HoldReference == 1;
    const TPairEntry updated = Guarded([&](auto number) {
        return ComputePairIn<decltype(number)>(state, lo, hi, previous, hold);
    });
    StorePairEntry(pairs, lo, hi, updated);
}
