// The trajectory window's status line as data: what the program is doing,
// where the run stands, what the next run will use and which set-up the
// fields hold. Digits are the program's own, whatever the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/view.h"
#include "numeric/extended.h"

struct TRunProgress {
    std::int64_t Pass = 0;
    Extended T = 0;
    Extended Step = 0;
    std::optional<double> PassesPerSecond;  // none until it has been measured
};

// The first pair of the run in progress to come within rs / 1000 of rs.
struct TPlunge {
    int I = 0, J = 0;
    std::int64_t Pass = 0;
};

struct TStatus {
    enum class TActivity { Idle, Running, Paused };
    TActivity Activity = TActivity::Idle;
    int Depth = 0;  // runs in progress, nested ones included
    bool WaitingForDialog = false;
    // The run in progress, or the last one when idle.
    std::optional<TRunProgress> Progress;
    // A run that goes on after a plunge says so while it lasts.
    std::optional<TPlunge> Plunge;
    // The first pass of the run in progress that left t where it was, while
    // t stays there: the step no longer moves time (after a plunge, where
    // it falls below the rounding of t).
    std::optional<std::int64_t> StalledSince;
    // The switch and the view of the run in progress (when there is one)
    // and of the next run.
    bool NewtonianNow = false, NewtonianNext = false;
    TView ViewNow, ViewNext;
    std::string SetupName;  // empty: no set-up loaded
    bool SetupEdited = false;
};

// One line, its parts separated by "  |  ".
std::string StatusText(const TStatus& status);
