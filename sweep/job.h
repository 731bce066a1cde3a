// One job of a sweep: a folder holding its set-up, the exact command line
// that runs it, and, once it has run to an end, its summary.
#pragma once

#include <string>
#include <vector>

// Files of a job folder.
inline const char* const JobSetupFile = "setup.json";
inline const char* const JobCommandFile = "command";      // the command line, shell-quoted, for people and Slurm
inline const char* const JobArgumentsFile = "arguments";  // the same, one argument per NUL-ended entry
inline const char* const JobSummaryFile = "summary.json";
inline const char* const JobPartialSummaryFile = "summary.part.json";
inline const char* const JobErrorFile = "stderr.txt";
inline const char* const JobStateFile = "state.csv";
inline const char* const JobLockFile = "job.lock";  // held while the job runs

// Where a job stands. A job is finished once its summary stands, whole and
// its own: the summary is renamed into place only after the run ended by
// itself (completed, stopped by an event, or with its message), never after
// a kill or a lost output, and it names the fields of the job's set-up.
enum class TJobState { Finished, Unfinished, Damaged };
struct TJobStatus {
    TJobState State;
    std::string Reason;  // why a job is damaged
};
TJobStatus JobStatus(const std::string& jobDir);
bool JobFinished(const std::string& jobDir);

// Writes the job's command files (not its set-up) unless it has finished:
// the arguments, and the whole command as a shell runs it, with the given
// trajectories-run.
void WriteJobCommand(const std::string& jobDir, const std::string& runner, const std::vector<std::string>& arguments);

// Runs a job that has not finished with the given trajectories-run; returns
// 0 when it finished (now or before), else the run's exit status (or 128 +
// the signal that ended it; 127 when the runner could not be started, with
// the reason in the job's error file). A job that another process is running
// is left to it and counts as not finished here.
int RunJob(const std::string& jobDir, const std::string& runner);

// The argument quoted for a POSIX shell.
std::string ShellQuoted(const std::string& argument);
