// A job that keeps a checkpoint (a sweep's --checkpoint-every) goes on from
// it when it runs again, instead of from pass 0: its runner is given the
// checkpoint in place of the set-up, and its state rows go on from the bytes
// they held when the checkpoint was written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline const char* const JobCheckpointFile = "checkpoint.state";

// The runner's options that keep a job's checkpoint every `passes` passes
// and on every stop signal.
std::vector<std::string> CheckpointArguments(std::size_t passes);

// The pass a job's checkpoint stands at; nothing when the job has none or it
// cannot be read.
std::optional<std::int64_t> CheckpointPass(const std::string& jobDir);

// The job's arguments that go on from its checkpoint: the same, with
// --resume in place of --setup.
std::vector<std::string> ResumeArguments(const std::vector<std::string>& arguments);

// Cuts the job's state rows back to the bytes its checkpoint counts as
// written, so that the resumed run's rows follow them. Throws SweepError
// when the checkpoint does not say, or counts more bytes than there are.
void KeepRowsUpToCheckpoint(const std::string& jobDir, const std::string& rowsFile);

// The passes a job asks for (its --passes); nothing when it names none.
std::optional<std::int64_t> PassesAsked(const std::vector<std::string>& arguments);
