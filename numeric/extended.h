// The program's one number type and the faults its arithmetic can raise.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

// Every physical quantity is an 80-bit x87 extended value with a 64-bit
// significand; some constants (1e500) exist only in this format.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit type with a 64-bit significand");

// A quantity that cannot be formed (r = rs, an overflow) or does not apply
// (the turning points of an unbound pair) is not finite; it is shown as
// absent.
constexpr Extended Absent = std::numeric_limits<Extended>::quiet_NaN();
inline bool IsFormed(Extended v) { return std::isfinite(v); }

enum class FloatFault { Invalid, DivideByZero, Overflow };

// A faulty Extended operation: 0/0, sqrt of a negative, an out-of-range
// integer conversion (Invalid); a non-zero value divided by zero
// (DivideByZero); a finite result beyond the range (Overflow).
class FloatError : public std::runtime_error {
public:
    explicit FloatError(FloatFault fault);
    FloatFault fault() const { return fault_; }

private:
    FloatFault fault_;
};

const char* FaultMessage(FloatFault fault);
