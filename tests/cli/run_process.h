// Runs trajectories-run as a child process and collects what it prints.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct TProcessResult {
    int Status = -1;  // the exit status, or -1 when a signal ended the process
    int Signal = 0;   // the signal that ended it, or 0
    std::string Out;
    std::string Err;
};

// Where the child's standard output goes and what it inherits besides the
// caller's environment. Standard error is collected unless closed.
struct TProcessSetup {
    enum class TOutput { Collected, Closed, File } Output = TOutput::Collected;
    bool ErrorClosed = false;           // standard error closed at start, as `2>&-` leaves it
    std::string OutputFile;             // File: opened for writing, truncated
    long FileSizeLimit = 0;             // > 0: RLIMIT_FSIZE in bytes
    bool FileSizeSignalIgnored = true;  // false: SIGXFSZ as an ordinary shell leaves it
    bool IgnoreHangUp = false;          // SIGHUP ignored, as nohup starts a program
    // "NAME=value" sets a variable, "NAME" removes it.
    std::vector<std::string> Environment;
};

// A started child. It begins with the default action for every signal that
// the program handles (unless the setup says otherwise), whatever the test
// runner ignores.
class TChildProcess {
public:
    TChildProcess(const std::string& program, const std::vector<std::string>& args, const TProcessSetup& setup = {});
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Reads until standard output holds `count` complete lines; false when
    // the child closes it before.
    bool WaitForLines(std::size_t count);
    // Waits until the child has set its handler for `signal`, as /proc
    // tells; false when the child has ended first.
    bool WaitUntilCatching(int signal);
    void Signal(int signal);
    // Reads everything that is left and waits for the child to end.
    TProcessResult Finish();

private:
    // Waits for either pipe and appends what it brings; false when both are closed.
    bool ReadSome();

    pid_t pid_ = -1;
    int fds_[2] = {-1, -1};  // standard output (when collected), standard error
    TProcessResult result_;
};

// Starts the program with the given arguments (no shell), waits for it and
// returns its exit status, standard output and standard error.
TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const TProcessSetup& setup = {});
