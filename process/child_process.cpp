/*
 * Starts programs with posix_spawn and turns the way they end into one number. StartChild and
 * RunChildForOutput each fill a TSpawnParts with what the child shall change about itself, spawn
 * it, and leave WaitForChild to collect its status. A pid from StartChild stays a zombie until it
 * is waited for, so its caller owes it one WaitForChild.
 */
#include "process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// posix_spawn's attributes and file actions, released however the start ends.
struct TSpawnParts {
    posix_spawnattr_t Attributes;
    posix_spawn_file_actions_t Actions;
    TSpawnParts()
    {
        posix_spawnattr_init(&Attributes);
        posix_spawn_file_actions_init(&Actions);
    }
    ~TSpawnParts()
    {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawnParts(const TSpawnParts&) = delete;
    TSpawnParts& operator=(const TSpawnParts&) = delete;
};

// The posix_spawn family returns its error number instead of setting errno, so the result is
// passed in directly. A throw from here still releases the caller's TSpawnParts.
void Check(int error, const std::string& program)
{
    if (error != 0) throw ProcessError("cannot start " + program + ": " + std::strerror(error));
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& command, const TChildSetup& setup)
{
    if (command.empty()) throw ProcessError("cannot start a program without a name");
    const std::string& program = command.front();
    TSpawnParts parts;
    // The child starts with no signal blocked, whatever this process
    // blocks; the signals it catches are the default again after exec.
    sigset_t none;
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGMASK;
    if (setup.OwnProcessGroup) flags |= POSIX_SPAWN_SETPGROUP;
    Check(posix_spawnattr_setflags(&parts.Attributes, flags), program);
    Check(posix_spawnattr_setsigmask(&parts.Attributes, &none), program);
    // Group 0 stands for the child's own pid, so the returned pid also names the group.
    if (setup.OwnProcessGroup) Check(posix_spawnattr_setpgroup(&parts.Attributes, 0), program);
    if (!setup.Folder.empty())
        Check(posix_spawn_file_actions_addchdir_np(&parts.Actions, setup.Folder.c_str()), program);
    // File actions run in the order they were added: the folder change comes first, so relative
    // output and error paths are opened inside setup.Folder.
    const int create = O_WRONLY | O_CREAT | O_TRUNC;
    const int output = setup.AppendOutput ? O_WRONLY | O_CREAT | O_APPEND : create;
    if (!setup.OutputFile.empty())
        Check(posix_spawn_file_actions_addopen(&parts.Actions, 1, setup.OutputFile.c_str(), output, 0644), program);
    if (!setup.ErrorFile.empty())
        Check(posix_spawn_file_actions_addopen(&parts.Actions, 2, setup.ErrorFile.c_str(), create, 0644), program);

    std::vector<char*> argv;
    // The pointers borrow the strings of `command`, which outlives the spawn call; the null
    // pointer added below ends the list.
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The system reports a program that cannot be run (not found, not
    // executable) here, not as an exit status of the child.
    Check(posix_spawnp(&child, program.c_str(), &parts.Actions, &parts.Attributes, argv.data(), environ), program);
    return child;
}

int WaitForChild(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw ProcessError(std::string("lost a child process: ") + std::strerror(errno));
    // A child that exits with 3 gives 3; one killed by SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunChild(const std::vector<std::string>& command, const TChildSetup& setup)
{
    return WaitForChild(StartChild(command, setup));
}

// Reads the pipe to its end before waiting: a child that fills the pipe blocks until someone
// reads, so waiting first could hang both. Our write end must be closed before the reading starts,
// or read would never report the end.
TChildOutput RunChildForOutput(const std::vector<std::string>& command, bool discardErrors)
{
    if (command.empty()) throw ProcessError("cannot start a program without a name");
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the duplicate on descriptor 1
    // does not inherit that flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw ProcessError("cannot start " + command.front() + ": " + std::strerror(errno));
    TSpawnParts parts;
    sigset_t none;
    sigemptyset(&none);
    pid_t child = 0;
    // Errors are carried along rather than thrown at once, so that both pipe ends are closed
    // before Check throws.
    int error = posix_spawnattr_setflags(&parts.Attributes, POSIX_SPAWN_SETSIGMASK);
    if (error == 0) error = posix_spawnattr_setsigmask(&parts.Attributes, &none);
    if (error == 0) error = posix_spawn_file_actions_adddup2(&parts.Actions, pipeEnds[1], 1);
    if (error == 0 && discardErrors)
        error = posix_spawn_file_actions_addopen(&parts.Actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (error == 0)
        error = posix_spawnp(&child, command.front().c_str(), &parts.Actions, &parts.Attributes, argv.data(), environ);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        Check(error, command.front());
    }
    TChildOutput result{0, {}};
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) result.Output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    ::close(pipeEnds[0]);
    result.Status = WaitForChild(child);
    return result;
}
