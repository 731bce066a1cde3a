// Extended arithmetic that checks every single operation.
//
// The numerical routines are templates over their number type. They run at
// full speed on plain Extended; only when the sticky x87/SSE status flags show
// that some operation of a routine faulted is the routine replayed on Checked,
// whose operations test their own results, so that the first faulty operation
// decides the message (see Guarded below).
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "numeric/extended.h"

class Checked {
public:
    constexpr Checked() = default;
    constexpr Checked(Extended v) : v_(v) {}  // NOLINT: constants mix freely with values
    constexpr Extended value() const { return v_; }

    friend Checked operator+(Checked a, Checked b) { return Result(a.v_ + b.v_); }
    friend Checked operator-(Checked a, Checked b) { return Result(a.v_ - b.v_); }
    friend Checked operator*(Checked a, Checked b) { return Result(a.v_ * b.v_); }
    friend Checked operator/(Checked a, Checked b)
    {
        if (b.v_ == 0) throw FloatError(a.v_ == 0 ? FloatFault::Invalid : FloatFault::DivideByZero);
        return Result(a.v_ / b.v_);
    }
    friend Checked operator-(Checked a) { return Checked(-a.v_); }

    friend bool operator==(Checked a, Checked b) { return a.v_ == b.v_; }
    friend bool operator<(Checked a, Checked b) { return a.v_ < b.v_; }
    friend bool operator>(Checked a, Checked b) { return a.v_ > b.v_; }

    friend Checked sqrt(Checked a)
    {
        if (a.v_ < 0) throw FloatError(FloatFault::Invalid);
        return Checked(std::sqrt(a.v_));
    }
    friend Checked atan2(Checked y, Checked x) { return Result(std::atan2(y.v_, x.v_)); }

private:
    // Operands are always finite here (a fault throws at once), so an infinite
    // result is an overflow and a NaN an invalid operation.
    static Checked Result(Extended r)
    {
        if (std::isnan(r)) throw FloatError(FloatFault::Invalid);
        if (std::isinf(r)) throw FloatError(FloatFault::Overflow);
        return Checked(r);
    }

    Extended v_ = 0;
};

// The plain value behind either number type.
inline constexpr Extended ValueOf(Extended v) { return v; }
inline constexpr Extended ValueOf(Checked v) { return v.value(); }

// The x87 status word's sticky exception bits for an invalid operation, a
// division by zero and an overflow. Every Extended operation runs on the
// x87 unit, so its status word alone tells whether one of them faulted.
constexpr std::uint16_t kX87FaultBits = 0x01 | 0x04 | 0x08;

inline bool FaultFlagRaised()
{
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status));
    return (status & kX87FaultBits) != 0;
}

// Starts a stretch of guarded routines with clean status flags.
inline void ClearFloatFlags() { asm volatile("fnclex"); }

// The x87 unit as every routine expects it: 64-bit significands, rounding
// to nearest, faults masked (they are found through the status flags).
// Set at the start of every run, whatever a library may have left.
inline void UseExtendedRounding()
{
    const std::uint16_t control = 0x037F;
    asm volatile("fldcw %0" : : "m"(control));
}

// Runs routine(Extended{}) at full speed and returns its result. If a fault
// flag is raised afterwards, replays routine(Checked{}), which throws the
// first fault. A flag left by code outside the routines (a replay that finds
// no fault) is cleared and the fast result stands. The routine must be free
// of side effects beyond writes that a replay repeats with the same values.
template <class Routine>
auto Guarded(Routine routine)
{
    if constexpr (std::is_void_v<decltype(routine(Extended{}))>) {
        routine(Extended{});
        asm volatile("" ::: "memory");  // the results are in memory before the flags are read
        if (FaultFlagRaised()) {
            routine(Checked{});
            ClearFloatFlags();
        }
    } else {
        auto result = routine(Extended{});
        asm volatile("" : : "m"(result) : "memory");
        if (FaultFlagRaised()) {
            routine(Checked{});
            ClearFloatFlags();
        }
        return result;
    }
}
