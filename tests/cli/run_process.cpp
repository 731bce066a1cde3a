/*
 * Runs a program through fork and execve, with its standard output on a pipe, a raw terminal, a
 * file or closed, and gathers what it prints. The constructor builds arguments and environment
 * before the fork; afterwards the child rewires its signals and descriptors while the parent keeps
 * the read ends in fds_. ReadSome moves bytes from there into result_, so lines read by
 * WaitForLines are still in what Finish returns. The waits on signals and blocked writes look at
 * /proc and drain nothing. Finish comes last: it reaps the child and sets pid_ to -1, which tells
 * the destructor that nothing is left to kill.
 */
#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

extern char** environ;

namespace {

// Takes errno as it stands on entry, so call it directly after the failed call.
[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// The caller's environment with the setup's changes.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) variables.emplace_back(*v);
    for (const std::string& change : changes) {
        // Without '=' find gives npos and substr returns the whole string, so "LANG" is its own
        // name.
        const std::string name = change.substr(0, change.find('='));
        // The '=' is compared too, so that removing "LANG" leaves "LANGUAGE=de" alone. A variable
        // being set is also removed first, which avoids a duplicate entry.
        std::erase_if(variables, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos) variables.push_back(change);
    }
    return variables;
}

// A pseudo-terminal whose slave passes bytes as they are (no "\r\n" for
// "\n"): the master for reading, the slave for the child, and the slave's name.
void OpenTerminal(int (&ends)[2], std::string& name)
{
    ends[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends[0] < 0 || grantpt(ends[0]) != 0 || unlockpt(ends[0]) != 0) ThrowErrno("posix_openpt");
    char slave[128];
    if (ptsname_r(ends[0], slave, sizeof slave) != 0) ThrowErrno("ptsname_r");
    name = slave;
    // Opened and switched to raw mode before the fork, so the child's first byte already passes
    // unchanged.
    ends[1] = open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (ends[1] < 0 || tcgetattr(ends[1], &mode) != 0) ThrowErrno("open the terminal");
    cfmakeraw(&mode);
    if (tcsetattr(ends[1], TCSANOW, &mode) != 0) ThrowErrno("tcsetattr");
}

// What /proc shows as the descriptor of either end of a pipe.
std::string PipeName(int fd)
{
    struct stat s = {};
    if (fstat(fd, &s) != 0) ThrowErrno("fstat");
    // Both ends of a pipe share one inode, so the parent's read end gives the name of the child's
    // write end: inode 8123 becomes "pipe:[8123]".
    return "pipe:[" + std::to_string(s.st_ino) + "]";
}

// A file that cannot be read gives an empty string, which StateOf turns into '?'.
std::string FirstLineOf(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The process state letter of /proc/PID/stat: R, S, D, Z, ...
char StateOf(pid_t pid)
{
    const std::string stat = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may itself hold spaces or ')', so the last ')'
    // counts: in "42 (a) b) S 1" it is at 8 and the letter at 10.
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// Signal N is bit N-1: SIGINT (2) is set in a mask of 0x2.
bool Has(std::uint64_t signals, int signal) { return ((signals >> (signal - 1)) & 1) != 0; }

void PauseBeforeLookingAgain()
{
    // Polled, not timed: a loop that calls this ends only on what /proc says.
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}

// The pointers lead into the strings' own buffers, so the strings must outlive the result and stay
// unchanged.
std::vector<char*> NullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const char* program, char* const* argv, char* const* envp, const TProcessSetup& setup,
                            int outWrite, int errWrite, const char* outputFile)
{
    // An ignored signal stays ignored across execve, and so does a blocked one; both are reset
    // here before the setup's own exceptions are applied.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (setup.IgnoreHangUp) ::signal(SIGHUP, SIG_IGN);
    if (setup.FileSizeLimit > 0) {
        // With the signal ignored, a write beyond the limit fails with EFBIG instead of killing
        // the child.
        if (setup.FileSizeSignalIgnored) ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(setup.FileSizeLimit), static_cast<rlim_t>(setup.FileSizeLimit)};
        // _exit skips the exit handlers and buffered output copied from the parent. 126 marks a
        // failed preparation, 127 below a failed execve.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    switch (setup.Output) {
    case TProcessSetup::TOutput::Collected:
    // The copy made by dup2 lacks close-on-exec, so it survives execve while the original pipe
    // ends do not.
    case TProcessSetup::TOutput::Terminal: dup2(outWrite, STDOUT_FILENO); break;
    case TProcessSetup::TOutput::Closed: close(STDOUT_FILENO); break;
    case TProcessSetup::TOutput::File: {
        const int fd = open(outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
        close(fd);
        break;
    }
    }
    if (setup.ErrorClosed) close(STDERR_FILENO);
    else dup2(errWrite, STDERR_FILENO);
    execve(program, argv, envp);
    _exit(127);
}

}  // namespace

TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& args,
                             const TProcessSetup& setup)
{
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = ChildEnvironment(setup.Environment);
    // Built before the fork, because allocating memory is not async-signal-safe.
    const std::vector<char*> argv = NullTerminated(argStrings);
    const std::vector<char*> envp = NullTerminated(envStrings);

    int out[2], err[2];
    if (setup.Output == TProcessSetup::TOutput::Terminal) {
        OpenTerminal(out, outputName_);
    } else {
        if (pipe2(out, O_CLOEXEC) != 0) ThrowErrno("pipe");
        outputName_ = PipeName(out[0]);
    }
    if (pipe2(err, O_CLOEXEC) != 0) ThrowErrno("pipe");
    pid_ = fork();
    if (pid_ < 0) ThrowErrno("fork");
    if (pid_ == 0)
        ExecChild(program.c_str(), argv.data(), envp.data(), setup, out[1], err[1], setup.OutputFile.c_str());

    // While the parent held a write end, reading would never reach the end and Finish would hang.
    close(out[1]);
    close(err[1]);
    if (setup.Output == TProcessSetup::TOutput::Collected || setup.Output == TProcessSetup::TOutput::Terminal) {
        fds_[0] = out[0];
    } else {
        close(out[0]);
    }
    fds_[1] = err[0];
}

// Also ends a child that Finish never reaped, such as an endless run left by a failed assertion;
// waitpid then keeps it from staying a zombie.
TChildProcess::~TChildProcess()
{
    for (int& fd : fds_)
        if (fd >= 0) close(fd);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool TChildProcess::ReadSome()
{
    pollfd polled[2];
    nfds_t count = 0;
    std::string* sinks[2];
    for (int i = 0; i < 2; ++i) {
        // Closed streams are skipped, so an index in polled need not match fds_. With only
        // standard error open, polled[0] belongs to fds_[1] and sinks[0] is Err.
        if (fds_[i] < 0) continue;
        polled[count] = {fds_[i], POLLIN, 0};
        sinks[count++] = i == 0 ? &result_.Out : &result_.Err;
    }
    if (count == 0) return false;
    if (poll(polled, count, -1) < 0) {
        if (errno == EINTR) return true;
        ThrowErrno("poll");
    }
    for (nfds_t i = 0; i < count; ++i) {
        // A hang-up without data counts as well: the read then returns 0 and the stream is closed
        // below.
        if (polled[i].revents == 0) continue;
        char buffer[65536];
        const ssize_t n = read(polled[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {  // a terminal whose child has gone reads as EIO
            int& fd = fds_[sinks[i] == &result_.Out ? 0 : 1];
            close(fd);
            fd = -1;
        }
    }
    return true;
}

bool TChildProcess::WaitForLines(std::size_t count)
{
    // Counts from the child's start, not from the last call: if two lines are already held, asking
    // for 2 returns at once. Standard error is collected along the way.
    while (static_cast<std::size_t>(std::count(result_.Out.begin(), result_.Out.end(), '\n')) < count)
        if (fds_[0] < 0 || !ReadSome()) return false;
    return true;
}

std::optional<std::uint64_t> TChildProcess::SignalMask(const char* name) const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        // An ended child keeps its /proc entry until it is reaped, so the zombie state is checked;
        // this line precedes the signal masks.
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return std::nullopt;
        if (line.rfind(std::string(name) + ":", 0) != 0) continue;
        const std::size_t digits = line.find_first_not_of(" \t", line.find(':') + 1);
        std::uint64_t signals = 0;
        // The mask is hexadecimal: 4002 has bits 1 and 14 set, signals 2 and 15.
        std::from_chars(line.data() + digits, line.data() + line.size(), signals, 16);
        return signals;
    }
    return std::nullopt;
}

bool TChildProcess::WaitUntilCatching(int signal)
{
    for (;; PauseBeforeLookingAgain()) {
        const std::optional<std::uint64_t> caught = SignalMask("SigCgt");
        if (!caught) return false;
        if (Has(*caught, signal)) return true;
    }
}

void TChildProcess::WaitUntilTaken(int signal)
{
    for (;; PauseBeforeLookingAgain()) {
        // Pending for the whole process (as kill sends it) or its thread.
        const std::optional<std::uint64_t> shared = SignalMask("ShdPnd"), own = SignalMask("SigPnd");
        if (!shared || !own || (!Has(*shared, signal) && !Has(*own, signal))) return;
    }
}

bool TChildProcess::WaitUntilBlockedWriting(const std::string& target)
{
    const std::string proc = "/proc/" + std::to_string(pid_);
    for (;; PauseBeforeLookingAgain()) {
        // "NUMBER 0xARG1 ...", or "running" while the child runs.
        const std::string call = FirstLineOf(proc + "/syscall");
        long number = -1;
        const auto [numberEnd, numberError] = std::from_chars(call.data(), call.data() + call.size(), number);
        // A number alone is not enough; " 0x" must follow before the first argument is read. For
        // "1 0x3 ..." numberEnd + 3 skips " 0x" and fd becomes 3.
        if (numberError != std::errc{} || !call.starts_with(std::to_string(number) + " 0x")) {
            if (StateOf(pid_) == 'Z') return false;
            continue;
        }
        if (number != SYS_write) continue;
        unsigned fd = 0;
        std::from_chars(numberEnd + 3, call.data() + call.size(), fd, 16);
        char link[4096];
        // readlink adds no terminating null, so the length n delimits the name.
        const ssize_t n = readlink((proc + "/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
        // Asleep there, not on its way through a write that goes on at once.
        if (n > 0 && std::string(link, static_cast<std::size_t>(n)) == target && StateOf(pid_) == 'S') return true;
    }
}

void TChildProcess::Signal(int signal)
{
    // Must come before Finish: with pid_ at -1, kill would address every process the caller may
    // signal.
    if (kill(pid_, signal) != 0) ThrowErrno("kill");
}

TProcessResult TChildProcess::Finish()
{
    // Both pipes are drained together, so that neither can fill up and
    // block the child.
    while (ReadSome()) {}
    int status = 0;
    // The child may close its outputs and run on, so the end of reading does not yet mean that it
    // has ended.
    while (waitpid(pid_, &status, 0) < 0)
        if (errno != EINTR) ThrowErrno("waitpid");
    pid_ = -1;
    // Exit 3 gives Status 3 and Signal 0; death by SIGKILL gives -1 and 9.
    result_.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result_.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result_;
}

std::string ReadUntilClosed(int fd)
{
    std::string text;
    for (;;) {
        pollfd polled{fd, POLLIN, 0};
        // Polling first lets a non-blocking descriptor wait here instead of spinning on EAGAIN.
        // The descriptor stays open for the caller.
        if (poll(&polled, 1, -1) < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("poll");
        }
        char buffer[65536];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0) return text;
        else if (errno != EINTR && errno != EAGAIN) ThrowErrno("read");
    }
}

TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args, const TProcessSetup& setup)
{
    // The temporary lives until Finish has returned its copy of the result; its destructor then
    // finds no child to kill.
    return TChildProcess(program, args, setup).Finish();
}
