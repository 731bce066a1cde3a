// What the tests of whole runs with the chaos indicators share: set-ups as
// texts, the runner's events as a separate process, and the Lyapunov number
// estimated from two nearby runs of the engine alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run/megno_run.h"

struct TSetupTexts {
    std::string Name;
    FieldTexts Texts;
    std::string Separator;
    std::vector<std::string> RunnerArguments;  // the same set-up for trajectories-run
    bool Newtonian = false;
};

// A built-in set-up.
TSetupTexts Preset(const std::string& id);
// The window's default fields, written with a full stop, with the given
// runner options ("--x1", "0.5") changed.
TSetupTexts Custom(const std::string& name, const std::vector<std::pair<std::string, std::string>>& options);
// The Pythagorean bodies at step parameter 1, where the indicator's
// figures (docs/chaos-indicators.md) were measured; the built-in set-up
// takes 16.
TSetupTexts PythagoreanAtStepOne();
// The same with the Newtonian switch on.
TSetupTexts WithNewtonianSwitch(TSetupTexts setup);

// The indicator followed by the driver: `passes` passes, a row every `every`.
TMegnoRun Followed(const TSetupTexts& setup, std::int64_t passes, std::int64_t every, Extended escapeRadius = 100);

// The same values to the last bit (the 80 bits of each, not the padding
// that fills an Extended to 16 bytes).
bool SameBits(const std::vector<Extended>& a, const std::vector<Extended>& b);
// The driver's row at `pass`; the test fails when there is none.
TMegnoRow RowAt(const TMegnoRun& run, std::int64_t pass);

// The first escape, plunge or capture that trajectories-run, run as a
// process with --events, lists within `passes` passes.
struct TRunnerEvent {
    std::string Type;
    std::int64_t Pass;
    int I, J;
};
std::optional<TRunnerEvent> RunnerEnding(const TSetupTexts& setup, std::int64_t passes);

// ln(|D(t)| / |D(0)|) / t after `pass` passes, where D is the separation in
// positions and velocities of the set-up's run and a shadow run whose texts
// are offset by `offset` along the indicator's initial tangent. The steps
// of the two runs differ a little, so the shadow leads by the sum of their
// differences, which is taken off along the first run's motion (v, a).
// Both runs are the engine's alone: nothing of the variational equations.
Extended ShadowLcn(const TSetupTexts& setup, std::int64_t pass, Extended offset);
