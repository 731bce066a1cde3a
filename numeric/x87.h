// The x87 unit that every Extended operation runs on: its control word, its
// sticky status flags, and its truncation to a 64-bit integer.
#pragma once

#include <cstdint>

#include "numeric/extended.h"

// The status word's sticky exception bits for an invalid operation, a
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

// x truncated toward zero. A value whose truncation lies outside the signed
// 64-bit range (or a NaN) raises the invalid-operation flag and gives
// INT64_MIN, which a C++ conversion would leave undefined. fisttp truncates
// whatever the rounding mode, so the control word is never touched.
inline std::int64_t TruncateToInt64(Extended x)
{
    std::int64_t truncated;
    asm("fisttpll %0" : "=m"(truncated) : "t"(x) : "st");
    return truncated;
}
