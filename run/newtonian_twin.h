// The meter's own error: the same set-up run with the Newtonian switch,
// where nothing advances a periapsis but the integrator's error.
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

// The measured advance (radians) of pair (i, j) in its n-th radial period.
using TTwinAdvances = std::map<std::tuple<int, int, std::int64_t>, Extended>;

// Runs the texts for `passes` passes with rs = +0 and the periapsis meter
// on, or until `stopped` says so at the end of a pass (a stop signal must
// not wait for a twin that may run for minutes). A run that fails keeps
// what it measured before; no fault flag is left.
TTwinAdvances NewtonianTwinAdvances(const FieldTexts& texts, const std::string& separator, std::int64_t passes,
                                    const std::function<bool()>& stopped);

// What a twin beside another run reports to, after each of its passes: the
// periods the meter ended in that pass. Its answer ends the twin at the end
// of that pass; it may hold the twin back meanwhile.
class TTwinListener {
public:
    virtual ~TTwinListener() = default;
    virtual bool AfterPass(std::int64_t pass, const std::vector<TRadialPeriod>& periods) = 0;
};

// Runs the texts with rs = +0 and the periapsis meter on until the listener
// ends it; the message of the error that ended it instead, or "".
std::string RunNewtonianTwin(const FieldTexts& texts, const std::string& separator, TTwinListener& listener);
