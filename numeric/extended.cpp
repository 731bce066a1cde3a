/*
 * Gives each fault its message, which FloatError hands to its runtime_error base while keeping the
 * fault itself for callers to query.
 */
#include "numeric/extended.h"

const char* FaultMessage(FloatFault fault)
{
    switch (fault) {
    case FloatFault::Invalid: return "Invalid floating point operation";
    case FloatFault::DivideByZero: return "Floating point division by zero";
    case FloatFault::Overflow: return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

FloatError::FloatError(FloatFault fault) : std::runtime_error(FaultMessage(fault)), fault_(fault) {}
