// Before a sweep writes its first job: one pass of its base, with the runs'
// own options, by the runner the jobs will run. A mistake in an option
// would otherwise be found job by job, in a folder then planned for the
// wrong sweep.
#pragma once

#include <cstddef>
#include <string>

#include "setups/setup.h"
#include "sweep/sweep.h"

struct TRunnerTrial {
    std::size_t JobFiles = 0;  // the files a job's folder holds once it has run
    std::size_t JobBytes = 0;  // and their bytes after that one pass
};

// Runs the pass in a folder of its own under TMPDIR, removed afterwards.
// Throws SweepError when the runner cannot start, refuses the runs'
// options (its message), or is no trajectories-run (it leaves no summary).
TRunnerTrial TryRunner(const TSweep& sweep, const TSetup& base, const std::string& runner);
