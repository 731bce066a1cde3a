// The one way the program finds a faulty operation: a routine written once
// over its number type T runs at full speed on Extended, and only when the
// x87 status flags show a fault afterwards is it replayed on Checked, whose
// operations test their own results, so that the first faulty operation
// decides the message.
//
// The replay finds every fault only if every operation of the routine is
// an operation on T. So a guarded routine captures nothing and sees only
// what Guarded hands it: an Extended argument as a T, an integer as it is,
// and stored values through a view whose elements are T. On Checked, no
// Extended is left inside the routine that an unchecked operation could
// use, and the compiler refuses one that tries.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "numeric/checked.h"
#include "numeric/x87.h"

// A stored value inside a writable view on Checked: reads as a Checked, and
// a Checked replaces it. A template over Checked, so that Checked's
// operators apply to it.
template <class T>
class TCheckedSlot {
public:
    explicit TCheckedSlot(Extended& v) : v_(v) {}
    operator T() const { return v_; }  // NOLINT: reads as the routine's number type
    void operator=(T x) const { v_ = x.value(); }
    void operator=(const TCheckedSlot& other) const { v_ = other.v_; }  // a copy, no arithmetic

private:
    Extended& v_;
};

// A stored array of Extended as a routine on T sees it. On Extended the
// elements are the stored values themselves (no cost); on Checked each
// reads as a Checked, and an element of a writable array takes a Checked.
template <class T, class Array>
class TNumbers {
public:
    explicit TNumbers(Array& a) : a_(a) {}
    decltype(auto) operator[](int k) const
    {
        if constexpr (std::is_same_v<T, Extended>) return a_[k];
        else if constexpr (std::is_const_v<Array>) return T(a_[k]);
        else return TCheckedSlot<T>(a_[k]);
    }

private:
    Array& a_;
};

// The view through which a guarded routine on T sees a stored structure.
// A structure that routines read declares, beside it, for itself and for
// its const form,
//     template <class T> struct TNumberView<T, Structure> {
//         static View<T> Of(Structure&);
//     };
// a structure without one cannot be handed to a routine.
template <class T, class Structure>
struct TNumberView;

// How a guarded routine on T receives each argument of Guarded: an Extended
// as a T, an integer as it is, a stored structure through its view; any
// other type (a double, a bare array) is refused.
template <class T, class Arg>
concept NumberArgument = std::same_as<std::remove_cv_t<Arg>, Extended> || std::integral<std::remove_cv_t<Arg>> ||
    requires(Arg& arg)
{
    TNumberView<T, Arg>::Of(arg);
};

template <class T, class Arg>
    requires NumberArgument<T, Arg>
decltype(auto) AsNumber(Arg& arg)
{
    using Stored = std::remove_cv_t<Arg>;
    if constexpr (std::is_same_v<Stored, Extended>) return T(arg);
    else if constexpr (std::is_integral_v<Stored>) return Stored(arg);
    else return TNumberView<T, Arg>::Of(arg);
}

// A routine Guarded accepts: one that captures nothing (a captureless
// lambda) and takes the arguments as numbers of either type.
template <class Routine, class... Args>
concept GuardedRoutine = std::is_empty_v<Routine> && requires(Routine routine, Args&... args)
{
    routine(AsNumber<Extended>(args)...);
    routine(AsNumber<Checked>(args)...);
};

// Makes the compiler finish a result before the next statement.
[[gnu::always_inline]] inline void ComputedBeforeHere(const Extended& x) { asm volatile("" : : "f"(x)); }

template <class Result>
[[gnu::always_inline]] inline void ComputedBeforeHere(const Result& x)
{
    asm volatile("" : : "m"(x));
}

// The slow path: replays the routine on Checked, which throws the first
// fault. A flag left by code outside the routines (a replay that finds no
// fault) is cleared and the fast result stands.
template <class Routine, class... Args>
[[gnu::cold, gnu::noinline]] void Replay(Routine routine, Args&... args)
{
    routine(AsNumber<Checked>(args)...);
    ClearFloatFlags();
}

// Whether an operation since the flags were last cleared faulted, read only
// once the given results are computed (else the compiler could move their
// operations past the read).
template <class... Results>
[[gnu::always_inline]] inline bool FaultFlagRaisedAfter(const Results&... results)
{
    (ComputedBeforeHere(results), ...);
    return FaultFlagRaised();
}

// Runs routine(args as Extended) at full speed and returns its result;
// replays routine(args as Checked) when a fault flag is raised afterwards.
// The routine must be free of side effects beyond writes that a replay
// repeats with the same values.
template <class Routine, class... Args>
    requires GuardedRoutine<Routine, Args...>
[[gnu::always_inline]] inline auto Guarded(Routine routine, Args&&... args)
{
    if constexpr (std::is_void_v<decltype(routine(AsNumber<Extended>(args)...))>) {
        routine(AsNumber<Extended>(args)...);
        asm volatile("" ::: "memory");  // the results are in memory before the flags are read
        if (FaultFlagRaised()) [[unlikely]]
            Replay(routine, args...);
    } else {
        const auto result = routine(AsNumber<Extended>(args)...);
        if (FaultFlagRaisedAfter(result)) [[unlikely]]
            Replay(routine, args...);
        return result;
    }
}
