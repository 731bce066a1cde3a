// A set-up run with the chaos indicators following every pass, kept as
// rows: what a front end's columns of the indicators are compared with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/megno.h"
#include "inputs/fields.h"

struct TMegnoRow {
    std::int64_t Pass;
    Extended T;
    TMegnoValues Values;
};

struct TMegnoRun {
    // Pass 0, every `every`-th pass, and the last pass the run completed.
    std::vector<TMegnoRow> Rows;
    std::optional<TMegnoEnding> Ending;
    std::string Message;  // the error that ended the run, or ""
    std::int64_t Passes = 0;
};

// Runs the texts for `passes` passes, with rs = +0 when `newtonian`, or
// until the pass that ends the indicator (an escape, plunge or capture with
// `escapeRadius` as the events take it), or until an error. No fault flag
// is left.
TMegnoRun RunWithMegno(const FieldTexts& texts, const std::string& separator, bool newtonian, std::int64_t passes,
                       std::int64_t every, Extended escapeRadius = 100);
