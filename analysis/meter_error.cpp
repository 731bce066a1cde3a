/*
 * Estimates the periapsis meter's error from two runs' advances, and tests whether a Newtonian
 * twin's reading can stand for it.
 */
#include "analysis/meter_error.h"

#include <cmath>

#include "numeric/quiet_flags.h"

TMeterError TwoStepError(const TMeasuredAdvance& atStep, const TMeasuredAdvance& atDoubleStep)
{
    TQuietFlags quiet;
    // The negated comparison also leaves both values absent when a time or period is NaN.
    if (!(std::fabs(atStep.T - atDoubleStep.T) <= (atStep.Period / 10))) return {};
    const Extended error = ((atStep.Angle - atDoubleStep.Angle) * 4) / 3;
    return {error, atStep.Angle - error};
}

bool TwinHolds(int bodyCount, const TRadialPeriod& p)
{
    return bodyCount == 2 && std::fabs(p.FarField) <= ((Pi * 2) * TwinLimit);
}
