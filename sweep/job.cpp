#include "sweep/job.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "process/child_process.h"
#include "sweep/files.h"
#include "sweep/plan.h"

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
    std::ifstream in(In(jobDir, JobArgumentsFile), std::ios::binary);
    if (!in) throw SweepError("job " + jobDir + " has no " + JobArgumentsFile);
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(in, argument, '\0')) arguments.push_back(argument);
    return arguments;
}

// Runs the runner in the job's folder, its standard output and error in
// files there. A runner that cannot be started leaves the reason in the
// job's error file, as a runner's own message would be.
int Spawn(const std::string& runner, const std::vector<std::string>& arguments, const std::string& jobDir)
{
    std::vector<std::string> command = {runner};
    command.insert(command.end(), arguments.begin(), arguments.end());
    try {
        return RunChild(command, {jobDir, JobStateFile, JobErrorFile, false});
    } catch (const ProcessError& e) {
        WriteAtomically(In(jobDir, JobErrorFile), std::string("trajectories-sweep: ") + e.what() + "\n");
        return CannotStart;
    }
}

}  // namespace

bool JobFinished(const std::string& jobDir) { return Exists(In(jobDir, JobSummaryFile)); }

std::string ShellQuoted(const std::string& argument)
{
    if (!argument.empty() && argument.find_first_not_of(
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:,+") == std::string::npos)
        return argument;
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void WriteJobCommand(const std::string& jobDir, const std::vector<std::string>& arguments)
{
    if (JobFinished(jobDir)) return;
    std::string nulEnded, line = "cd " + ShellQuoted(jobDir) + " && trajectories-run";
    for (const std::string& a : arguments) {
        nulEnded += a + '\0';
        line += " " + ShellQuoted(a);
    }
    WriteAtomically(In(jobDir, JobArgumentsFile), nulEnded);
    WriteAtomically(In(jobDir, JobCommandFile), line + "\n");
}

int RunJob(const std::string& jobDir, const std::string& runner)
{
    if (JobFinished(jobDir)) return 0;
    const int status = Spawn(runner, ReadArguments(jobDir), jobDir);
    // 0: ran its passes; 1: ended with its message; 3: stopped by an event.
    // Anything else (interrupted, killed, output lost) leaves it to run again.
    const std::string partial = In(jobDir, JobPartialSummaryFile);
    if ((status == 0 || status == 1 || status == 3) && Exists(partial)) {
        if (std::rename(partial.c_str(), In(jobDir, JobSummaryFile).c_str()) != 0)
            throw SweepError("cannot keep the summary of " + jobDir + ": " + std::strerror(errno));
        return 0;
    }
    std::remove(partial.c_str());
    return status == 0 ? 1 : status;
}
