// Arithmetic that runs between a run's guarded routines, on values that
// may well divide by zero or overflow (the analysis, the zoom, the status
// line, the views of the trails): whatever fault flag it raises must not
// reach the run's own checks.
#pragma once

#include "numeric/x87.h"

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
