// The options of trajectories-run that switch on the run's analysis: what
// it conserves, its pairs, the periapsis meter, events, a summary, and the
// Newtonian switch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/events.h"

struct TAnalysisOptions {
    // Output files; "-" is standard output.
    std::optional<std::string> Diagnostics, Pairs, Precession, Events, Summary;
    std::optional<Extended> EscapeRadius;
    std::vector<TEventType> StopOn;
    bool Newtonian = false;
    // With --precession: the same set-up run first at twice its step
    // parameter and, for two bodies, with the Newtonian switch, the
    // meter's error from them in the last columns.
    bool MeterError = false;
    // The chaos indicators follow every pass: columns of --diagnostics and
    // entries of --summary.
    bool Megno = false;

    bool Any() const;
    // Events are looked for when they are written, counted or stop the run.
    bool FindsEvents() const { return Events || Summary || !StopOn.empty(); }
};

struct TRunOptions;

// At most one output (an analysis file or a picture) may go to standard
// output. When one does, it takes the place of the state rows; --pixels and
// --readout keep standard output to themselves.
void ShareStandardOutput(TRunOptions& options);

// --meter-error needs --precession to add its columns to, and --passes for
// the companion runs that go first.
void CheckMeterError(const TRunOptions& options);

// A run's state does not keep the chaos indicators: a run with --megno is
// neither kept (--checkpoint, --archive) nor resumed, rather than go on
// with an indicator started again.
void CheckMegno(const TRunOptions& options);
