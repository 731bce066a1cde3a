// Analysis arithmetic runs between the run's guarded routines, on values
// that may well divide by zero or overflow. Whatever fault flag it raises
// must not reach the run's own checks.
#pragma once

#include <cmath>
#include <limits>

#include "numeric/checked.h"
#include "numeric/x87.h"

// A quantity that cannot be formed (r = rs, an overflow) or does not apply
// (the turning points of an unbound pair) is not finite; it is shown as
// absent.
constexpr Extended Absent = std::numeric_limits<Extended>::quiet_NaN();
inline bool IsFormed(Extended v) { return std::isfinite(v); }

// Clears, when it goes, the x87 fault flags raised while it lived, unless
// some were raised before it came.
class TQuietFlags {
public:
    TQuietFlags() : raisedBefore_(FaultFlagRaised()) {}
    ~TQuietFlags()
    {
        asm volatile("" ::: "memory");  // the results are in memory before the flags are cleared
        if (!raisedBefore_ && FaultFlagRaised()) ClearFloatFlags();
    }
    TQuietFlags(const TQuietFlags&) = delete;
    TQuietFlags& operator=(const TQuietFlags&) = delete;

private:
    bool raisedBefore_;
};
