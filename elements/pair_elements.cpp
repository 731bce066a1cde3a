/*
 * Recomputes the elements of one body pair and writes them to the run's tables. UpdatePairElements
 * picks the references, ComputePairIn builds the whole entry from the state, and StorePairEntry
 * copies it. No table is written until the entry is complete, so a FloatError leaves the old
 * values.
 */
#include "elements/pair_elements.h"

#include <algorithm>

// A table added to TPairElements must be copied here too, or it keeps its initial zeros.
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
    // The references follow the elements of the last computation unless held.
    const bool hold = HoldReference == 1;
    // This must be read before the store overwrites the elements. If a was 1.00 and is now 1.01,
    // the drift is measured against 1.00.
    const Extended aRef = hold ? pairs.SemiMajorRef[lo][hi] : pairs.SemiMajor[lo][hi];
    const Extended eRef = hold ? pairs.EccentricityRef[lo][hi] : pairs.Eccentricity[lo][hi];
    StorePairEntry(pairs, lo, hi,
                   Guarded([](auto bodies, int l, int h, auto a, auto e) { return ComputePairIn(bodies, l, h, a, e); },
                           state, lo, hi, aRef, eRef));
}
