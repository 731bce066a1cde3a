#include "sweep/job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "sweep/files.h"
#include "sweep/plan.h"

namespace {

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

// Standard output and error of a job go to files of its folder.
void Redirect(int fd, const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0 || ::dup2(file, fd) < 0) _exit(126);
    ::close(file);
}

int Spawn(const std::string& runner, const std::vector<std::string>& arguments, const std::string& jobDir)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(runner.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw SweepError(std::string("cannot start a job: ") + std::strerror(errno));
    if (child == 0) {
        if (::chdir(jobDir.c_str()) != 0) _exit(126);
        Redirect(STDOUT_FILENO, JobStateFile);
        Redirect(STDERR_FILENO, JobErrorFile);
        ::execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw SweepError(std::string("lost a job: ") + std::strerror(errno));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
