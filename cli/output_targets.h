// Before anything runs: every output must have a folder to go to, and no
// file may be named twice, as two outputs or as an output and the set-up
// read, whatever names lead to it (a link, /dev/stdout, "-").
#pragma once

struct TRunOptions;

// Throws UsageError naming the options, the files and why; a film's folder
// with frames of an earlier run is refused unless they are to be replaced.
void CheckOutputTargets(const TRunOptions& options);

// With --replace-frames: removes the earlier run's frames. Throws FileError.
void RemoveEarlierFrames(const TRunOptions& options);
