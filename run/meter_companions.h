// The meter's own error: the same set-up run beside the run, at twice its
// step parameter (whose difference from the run, extrapolated, is the
// meter's error wherever the orbit is followed) or with the Newtonian switch
// (where nothing advances a periapsis of an isolated pair but the
// integrator's error). analysis/meter_error.h says when each holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/run_analysis.h"
#include "inputs/fields.h"
#include "numeric/extended.h"

// What a companion measured of pair (i, j) in its n-th radial period.
using TCompanionAdvances = std::map<std::tuple<int, int, std::int64_t>, TMeasuredAdvance>;

// Which companion: the run's own Newtonian switch at twice its step
// parameter, or the Newtonian switch at the same step.
enum class TCompanion { DoubleStep, NewtonianTwin };

// A companion runs twice the passes of its run at the doubled step, to
// reach the same time.
constexpr std::int64_t CompanionPassesPerRunPass(TCompanion c) { return c == TCompanion::DoubleStep ? 2 : 1; }

// The texts with the step parameter doubled (exactly: a power of two), in
// the same decimal separator; a text that does not convert stays, and the
// companion fails on it as the run does.
FieldTexts DoubledStepTexts(const FieldTexts& texts, const std::string& separator);

// Runs the companion of the run with these texts for its passes (the run's
// `passes` times CompanionPassesPerRunPass) with the periapsis meter on, or
// until `stopped` says so at the end of a pass (a stop signal must not wait
// for a companion that may run for minutes). A run that fails keeps what it
// measured before; no fault flag is left.
TCompanionAdvances CompanionAdvances(TCompanion companion, const FieldTexts& texts, const std::string& separator,
                                     bool newtonian, std::int64_t passes, const std::function<bool()>& stopped);

// What a companion beside another run reports to, after each of its passes:
// the periods the meter ended in that pass. Its answer ends the companion at
// the end of that pass; it may hold the companion back meanwhile.
class TCompanionListener {
public:
    virtual ~TCompanionListener() = default;
    virtual bool AfterPass(std::int64_t pass, const std::vector<TRadialPeriod>& periods) = 0;
};

// Runs the companion of a run with these texts (and `newtonian`, the run's
// own switch) with the periapsis meter on until the listener ends it; the
// message of the error that ended it instead, or "".
std::string RunCompanion(TCompanion companion, const FieldTexts& texts, const std::string& separator, bool newtonian,
                         TCompanionListener& listener);
