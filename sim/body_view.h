// The bodies as a guarded routine on T sees them: every stored value reads
// as a T.
#pragma once

#include <type_traits>

#include "numeric/guarded.h"
#include "sim/body_state.h"

template <class T, class State>
struct TBodyView {
    using Column = TNumbers<T, std::conditional_t<std::is_const_v<State>, const TBodyArray, TBodyArray>>;

    explicit TBodyView(State& s)
        : X(s.X), Y(s.Y), Z(s.Z), VX(s.VX), VY(s.VY), VZ(s.VZ), AX(s.AX), AY(s.AY), AZ(s.AZ), JX(s.JX), JY(s.JY),
          JZ(s.JZ), Mass(s.Mass), NegMass(s.NegMass), BodyCount(s.BodyCount), Newtonian(s.Newtonian)
    {}

    Column X, Y, Z, VX, VY, VZ, AX, AY, AZ, JX, JY, JZ, Mass, NegMass;
    std::int32_t BodyCount;
    bool Newtonian;
};

// Bodies a routine only reads.
template <class T>
using TBodies = TBodyView<T, const TBodyState>;

// Bodies whose stored values a routine may replace with T's.
template <class T>
using TWritableBodies = TBodyView<T, TBodyState>;

// What Guarded hands a routine for a state argument.
template <class T>
struct TNumberView<T, const TBodyState> {
    static TBodies<T> Of(const TBodyState& s) { return TBodies<T>(s); }
};

template <class T>
struct TNumberView<T, TBodyState> {
    static TWritableBodies<T> Of(TBodyState& s) { return TWritableBodies<T>(s); }
};
