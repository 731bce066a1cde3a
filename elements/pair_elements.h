// Osculating two-body elements of every pair of bodies and their drift.
#pragma once

#include <array>

#include "sim/body_state.h"
#include "numeric/checked.h"

// Indexed [lower body][higher body], both 1..MaxBodies.
using TPairTable = std::array<TBodyArray, MaxBodies + 1>;

// The pair tables of one run, all zero when it starts.
struct TPairElements {
    TPairTable DX{}, DY{}, DZ{};           // position of hi minus position of lo
    TPairTable DVX{}, DVY{}, DVZ{};        // velocity of hi minus velocity of lo
    TPairTable Dist{}, Speed{};
    TPairTable SemiMajor{};                // negative for an unbound pair
    TPairTable HX{}, HY{}, HZ{}, H2{};     // reduced mass times r x v, and its square
    TPairTable Eccentricity{};
    TPairTable Inclination{};              // degrees, 0..180
    TPairTable SemiMajorRef{}, EccentricityRef{};
    TPairTable Drift{};
};

// 180 / pi as the program has always written it.
constexpr Extended DegreesPerRadian = 57.29577951308232L;

// One pair's entry of every table.
struct TPairEntry {
    Extended DX, DY, DZ, DVX, DVY, DVZ, Dist, Speed, SemiMajor;
    Extended HX, HY, HZ, H2, Eccentricity, Inclination;
    Extended SemiMajorRef, EccentricityRef, Drift;
};

// The pair (lo, hi) computed anew from the state. `previous` is the pair's
// entry from its last computation; its a and e become the references unless
// they are held.
template <class T>
TPairEntry ComputePairIn(const TBodyState& s, int lo, int hi, const TPairEntry& previous, bool HoldReference)
{
    using std::atan2;
    using std::sqrt;
    const T mL = s.Mass[lo], mH = s.Mass[hi], nL = s.NegMass[lo], nH = s.NegMass[hi];

    TPairEntry e = previous;
    if (!HoldReference) {
        e.EccentricityRef = previous.Eccentricity;
        e.SemiMajorRef = previous.SemiMajor;
    }
    const T DX = T(s.X[hi]) - s.X[lo], DY = T(s.Y[hi]) - s.Y[lo], DZ = T(s.Z[hi]) - s.Z[lo];
    const T Dist = sqrt(((DX * DX) + (DY * DY)) + (DZ * DZ));
    const T DVX = T(s.VX[hi]) - s.VX[lo], DVY = T(s.VY[hi]) - s.VY[lo], DVZ = T(s.VZ[hi]) - s.VZ[lo];
    const T Speed = sqrt(((DVX * DVX) + (DVY * DVY)) + (DVZ * DVZ));

    // Vis-viva: a = r / (2 - r v^2 / (mL + mH)); the sign comes from nL.
    const T SemiMajor = Dist / ((((((Speed * Speed) * Dist) / nL) / (mH + mL)) * mL) + 2);

    const T mu = (mL * mH) / (mL + mH);  // reduced mass
    const T HX = mu * ((DY * DVZ) - (DVY * DZ));
    const T HY = mu * ((DZ * DVX) - (DVZ * DX));
    const T HZ = mu * ((DX * DVY) - (DVX * DY));
    const T H2 = ((HX * HX) + (HY * HY)) + (HZ * HZ);

    // e = sqrt(1 - h^2 / ((mL + mH) a)).
    const T Eccentricity = sqrt(((((((H2 / mL) / mH) * (mH + mL)) / SemiMajor) / nH) / mL) + 1);

    // The angle between the angular momentum and +z, arccos as atan2.
    const T x = HZ / sqrt(H2);
    const T Inclination = atan2(sqrt((T(1) + x) * (T(1) - x)), x) * DegreesPerRadian;

    // ((a - a') / (a + a'))^2 + ((e - e') / (e + e'))^2, each square as q d / s.
    const T aRef = e.SemiMajorRef, eRef = e.EccentricityRef;
    T Drift = (((SemiMajor - aRef) / (SemiMajor + aRef)) * (SemiMajor - aRef)) / (SemiMajor + aRef);
    Drift = ((((Eccentricity - eRef) / (Eccentricity + eRef)) * (Eccentricity - eRef)) / (Eccentricity + eRef)) + Drift;
    if (Eccentricity > T(1)) Drift = 1;

    e.DX = ValueOf(DX), e.DY = ValueOf(DY), e.DZ = ValueOf(DZ);
    e.DVX = ValueOf(DVX), e.DVY = ValueOf(DVY), e.DVZ = ValueOf(DVZ);
    e.Dist = ValueOf(Dist), e.Speed = ValueOf(Speed), e.SemiMajor = ValueOf(SemiMajor);
    e.HX = ValueOf(HX), e.HY = ValueOf(HY), e.HZ = ValueOf(HZ), e.H2 = ValueOf(H2);
    e.Eccentricity = ValueOf(Eccentricity), e.Inclination = ValueOf(Inclination);
    e.Drift = ValueOf(Drift);
    return e;
}

TPairEntry PairEntry(const TPairElements& p, int lo, int hi);
void StorePairEntry(TPairElements& p, int lo, int hi, const TPairEntry& e);

// Recomputes the pair of bodies b and m (in either order) into entry
// [min][max]; the references follow the previous values while
// HoldReference is 0. Throws FloatError; a failed update leaves the tables
// as they were.
void UpdatePairElements(TPairElements& pairs, const TBodyState& state, int b, int m, int HoldReference);
