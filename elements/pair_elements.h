// Osculating two-body elements of every pair of bodies and their drift.
#pragma once

#include <array>

#include "sim/body_view.h"

// Indexed [lower body][higher body], both 1..MaxBodies.
using TPairTable = std::array<TBodyArray, MaxBodies + 1>;

// The pair tables of one run, all zero when it starts.
struct TPairElements {
    TPairTable DX{}, DY{}, DZ{};     // position of hi minus position of lo
    TPairTable DVX{}, DVY{}, DVZ{};  // velocity of hi minus velocity of lo
    TPairTable Dist{}, Speed{};
    TPairTable SemiMajor{};             // negative for an unbound pair
    TPairTable HX{}, HY{}, HZ{}, H2{};  // reduced mass times r x v, and its square
    TPairTable Eccentricity{};
    TPairTable Inclination{};  // degrees, 0..180
    TPairTable SemiMajorRef{}, EccentricityRef{};
    TPairTable Drift{};
};

// 180 / pi to 16 significant digits: the value this program uses, some 250
// units in the last place away from the nearest Extended to 180 / pi. Every
// inclination is multiplied by exactly this constant, so its digits decide
// the last bits of every inclination shown.
constexpr Extended DegreesPerRadian = 57.29577951308232L;

// One pair's entry of every table, in a routine's number type.
template <class T>
struct TPairValues {
    T DX, DY, DZ, DVX, DVY, DVZ, Dist, Speed, SemiMajor;
    T HX, HY, HZ, H2, Eccentricity, Inclination;
    T SemiMajorRef, EccentricityRef, Drift;
};
using TPairEntry = TPairValues<Extended>;

// The pair (lo, hi) computed anew from the state, its drift measured
// against the references aRef and eRef.
template <class T>
TPairValues<T> ComputePairIn(TBodies<T> s, int lo, int hi, T aRef, T eRef)
{
    using std::atan2;
    using std::sqrt;
    const T mL = s.Mass[lo], mH = s.Mass[hi], nL = s.NegMass[lo], nH = s.NegMass[hi];

    // D = x_hi - x_lo, |D|; DV = v_hi - v_lo, |DV|
    const T DX = s.X[hi] - s.X[lo], DY = s.Y[hi] - s.Y[lo], DZ = s.Z[hi] - s.Z[lo];
    const T Dist = sqrt(((DX * DX) + (DY * DY)) + (DZ * DZ));
    const T DVX = s.VX[hi] - s.VX[lo], DVY = s.VY[hi] - s.VY[lo], DVZ = s.VZ[hi] - s.VZ[lo];
    const T Speed = sqrt(((DVX * DVX) + (DVY * DVY)) + (DVZ * DVZ));

    // Vis-viva: a = r / (2 - r v^2 / (mL + mH)); the sign comes from nL.
    const T SemiMajor = Dist / ((((((Speed * Speed) * Dist) / nL) / (mH + mL)) * mL) + 2);

    // h = mu (D x DV) with the reduced mass mu = mL mH / (mL + mH); H2 = |h|^2
    const T mu = (mL * mH) / (mL + mH);
    const T HX = mu * ((DY * DVZ) - (DVY * DZ));
    const T HY = mu * ((DZ * DVX) - (DVZ * DX));
    const T HZ = mu * ((DX * DVY) - (DVX * DY));
    const T H2 = ((HX * HX) + (HY * HY)) + (HZ * HZ);

    // e = sqrt(1 - h^2 / ((mL + mH) a)).
    const T Eccentricity = sqrt(((((((H2 / mL) / mH) * (mH + mL)) / SemiMajor) / nH) / mL) + 1);

    // The angle between the angular momentum and +z, arccos(h_z / |h|) as
    // atan2(sqrt((1 + x) (1 - x)), x), in degrees.
    const T x = HZ / sqrt(H2);
    const T Inclination = atan2(sqrt((1 + x) * (1 - x)), x) * DegreesPerRadian;

    // ((a - a') / (a + a'))^2 + ((e - e') / (e + e'))^2, each square as q d / s;
    // 1 for an unbound pair.
    T Drift = (((SemiMajor - aRef) / (SemiMajor + aRef)) * (SemiMajor - aRef)) / (SemiMajor + aRef);
    Drift = ((((Eccentricity - eRef) / (Eccentricity + eRef)) * (Eccentricity - eRef)) / (Eccentricity + eRef)) + Drift;
    if (Eccentricity > 1) Drift = 1;

    return {DX, DY, DZ, DVX, DVY,          DVZ,         Dist, Speed, SemiMajor,
            HX, HY, HZ, H2,  Eccentricity, Inclination, aRef, eRef,  Drift};
}

void StorePairEntry(TPairElements& p, int lo, int hi, const TPairEntry& e);

// Recomputes the pair of bodies b and m (in either order) into entry
// [min][max]; the references follow the previous values while
// HoldReference is 0. Throws FloatError; a failed update leaves the tables
// as they were.
void UpdatePairElements(TPairElements& pairs, const TBodyState& state, int b, int m, int HoldReference);
