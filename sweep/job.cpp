#include "sweep/job.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "cli/exit_status.h"
#include "process/child_process.h"
#include "setups/json.h"
#include "setups/setup_file.h"
#include "sweep/files.h"
#include "sweep/held_signals.h"
#include "sweep/lock.h"
#include "sweep/plan.h"
#include "sweep/resume.h"

namespace {

// The status of a job whose runner could not be started, as a shell gives it.
constexpr int CannotStart = 127;

std::string In(const std::string& dir, const char* file) { return dir + "/" + file; }

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ReadArguments(const std::string& jobDir)
{
    const std::string nulEnded = ReadFolderFile(In(jobDir, JobArgumentsFile), MaxJobFileBytes);
    std::vector<std::string> arguments;
    for (std::size_t start = 0, end; start < nulEnded.size(); start = end + 1) {
        end = nulEnded.find('\0', start);
        if (end == std::string::npos) end = nulEnded.size();
        arguments.push_back(nulEnded.substr(start, end - start));
    }
    return arguments;
}

// Runs the runner in the job's folder, its standard output and error in
// files there (the output going on after what it holds for a resumed run).
// A runner that cannot be started leaves the reason in the job's error
// file, as a runner's own message would be.
int Spawn(const std::string& runner, const std::vector<std::string>& arguments, const std::string& jobDir, bool resumed)
{
    std::vector<std::string> command = {runner};
    command.insert(command.end(), arguments.begin(), arguments.end());
    try {
        return RunChild(command, {jobDir, JobStateFile, JobErrorFile, false, resumed});
    } catch (const ProcessError& e) {
        WriteAtomically(In(jobDir, JobErrorFile), std::string("trajectories-sweep: ") + e.what() + "\n");
        return CannotStart;
    }
}

}  // namespace

TJobStatus JobStatus(const std::string& jobDir)
{
    const std::string summaryPath = In(jobDir, JobSummaryFile);
    if (!Exists(summaryPath)) return {TJobState::Unfinished, ""};
    std::string text;
    try {
        text = ReadFolderFile(summaryPath, MaxJobFileBytes);
    } catch (const SweepError& e) {
        return {TJobState::Damaged, e.what()};
    }
    TJsonValue summary;
    try {
        summary = ParseJson(text);
    } catch (const JsonError& e) {
        return {TJobState::Damaged, std::string(JobSummaryFile) + " is not whole: " + e.what()};
    }
    const TJsonValue* ended = summary.Find("ended");
    const TJsonValue* by = ended ? ended->Find("by") : nullptr;
    const TJsonValue* fields = summary.Find("fields");
    const TJsonValue* separator = summary.Find("decimal_separator");
    if (!by || by->Kind != TJsonValue::TKind::String || !fields || !separator ||
        separator->Kind != TJsonValue::TKind::String)
        return {TJobState::Damaged, std::string(JobSummaryFile) + " is not a run's summary"};
    TSetup setup;
    try {
        setup = ReadSetupFile(In(jobDir, JobSetupFile));
    } catch (const SetupError& e) {
        return {TJobState::Damaged, e.what()};
    }
    // The run writes the fields with its own separator.
    const FieldTexts texts = TextsForSeparator(setup, separator->Text);
    for (const TField& field : Fields) {
        const TJsonValue* text = fields->Find(field.Option + 2);
        if (!text || text->Kind != TJsonValue::TKind::String || text->Text != texts[field.Number - 1])
            return {TJobState::Damaged, std::string(JobSummaryFile) + " is the summary of another set-up"};
    }
    return {TJobState::Finished, ""};
}

bool JobFinished(const std::string& jobDir) { return JobStatus(jobDir).State == TJobState::Finished; }

std::string ShellQuoted(const std::string& argument)
{
    if (!argument.empty() &&
        argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:,+") ==
            std::string::npos)
        return argument;
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string JobCommandLine(const std::string& jobDir, const std::string& runner,
                           const std::vector<std::string>& arguments)
{
    std::string line = "cd " + ShellQuoted(std::filesystem::absolute(jobDir).string()) + " && " + ShellQuoted(runner);
    for (const std::string& a : arguments) line += " " + ShellQuoted(a);
    return line + " >" + JobStateFile + " 2>" + JobErrorFile + "\n";
}

void WriteJobCommand(const std::string& jobDir, const std::string& runner, const std::vector<std::string>& arguments)
{
    if (JobFinished(jobDir)) return;
    std::string nulEnded;
    for (const std::string& a : arguments) nulEnded += a + '\0';
    WriteAtomically(In(jobDir, JobArgumentsFile), nulEnded);
    WriteAtomically(In(jobDir, JobCommandFile), JobCommandLine(jobDir, runner, arguments));
}

int RunJob(const std::string& jobDir, const std::string& runner)
{
    if (JobFinished(jobDir)) return 0;
    // Asked to stop during an earlier job: no further one starts.
    if (const int signal = THeldStopSignals::Caught(); signal != 0) return 128 + signal;
    // The runner keeps the job's lock for as long as it runs, even if this
    // process is killed first, so that no second run of the job starts
    // beside it.
    const std::optional<TLock> lock = TLock::TryTake(In(jobDir, JobLockFile), true);
    if (!lock) {
        std::fprintf(stderr, "trajectories-sweep: %s is running elsewhere; left to it\n", jobDir.c_str());
        return 1;
    }
    if (JobFinished(jobDir)) return 0;  // finished by the run that held the lock
    std::vector<std::string> arguments = ReadArguments(jobDir);
    // The command file says what runs, with the runner that runs it.
    const std::string line = JobCommandLine(jobDir, runner, arguments);
    std::string written;
    try {
        written = ReadFolderFile(In(jobDir, JobCommandFile), MaxJobFileBytes);
    } catch (const SweepError&) {
        // Whatever stands there is replaced by the command file.
    }
    if (written != line) WriteAtomically(In(jobDir, JobCommandFile), line);
    const std::string checkpoint = In(jobDir, JobCheckpointFile);
    const bool resumed = Exists(checkpoint);
    if (resumed) {
        try {
            KeepRowsUpToCheckpoint(jobDir, JobStateFile);
        } catch (const SweepError& e) {
            WriteAtomically(In(jobDir, JobErrorFile), std::string("trajectories-sweep: ") + e.what() + "\n");
            return 2;
        }
        arguments = ResumeArguments(arguments);
    }
    const THeldStopSignals held;
    const int status = Spawn(runner, arguments, jobDir, resumed);
    // A run that ended for good (its passes, its message, a stop event)
    // is kept; one interrupted, killed or with an output lost runs again.
    const std::string partial = In(jobDir, JobPartialSummaryFile);
    if (ExitStatusIsFinal(status) && Exists(partial)) {
        if (std::rename(partial.c_str(), In(jobDir, JobSummaryFile).c_str()) != 0)
            throw SweepError("cannot keep the summary of " + jobDir + ": " + std::strerror(errno));
        // A finished job needs its checkpoint no more.
        std::remove(checkpoint.c_str());
        return 0;
    }
    std::remove(partial.c_str());
    return status == 0 ? 1 : status;
}
