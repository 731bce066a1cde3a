// The meter's own error: the same set-up run with the Newtonian switch,
// where nothing advances a periapsis but the integrator's error.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "inputs/fields.h"
#include "numeric/extended.h"

// The measured advance (radians) of pair (i, j) in its n-th radial period.
using TTwinAdvances = std::map<std::tuple<int, int, std::int64_t>, Extended>;

// Runs the texts for `passes` passes with rs = +0 and the periapsis meter
// on. A run that fails keeps what it measured before; no fault flag is left.
TTwinAdvances NewtonianTwinAdvances(const FieldTexts& texts, const std::string& separator, std::int64_t passes);
