// Runs trajectories-run as a child process and collects what it prints.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // Collected: a pipe; Terminal: a pseudo-terminal in raw mode, read as
    // the pipe is.
    enum class TOutput { Collected, Closed, File, Terminal } Output = TOutput::Collected;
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
    // Waits until the child sleeps in a write to `target`, the name /proc
    // gives the descriptor (a file's path, "pipe:[INODE]", "/dev/pts/N"):
    // what a full pipe, FIFO or terminal makes it do. False when the child
    // has ended first.
    bool WaitUntilBlockedWriting(const std::string& target);
    // That name of the child's collected standard output, as the child sees it.
    const std::string& OutputName() const { return outputName_; }
    void Signal(int signal);
    // Waits until the child has taken a signal sent to it, or has ended:
    // once it is no longer pending, the call it interrupted has returned
    // or been made again.
    void WaitUntilTaken(int signal);
    // Reads everything that is left and waits for the child to end.
    TProcessResult Finish();

private:
    // Waits for either pipe and appends what it brings; false when both are closed.
    bool ReadSome();
    // The signals of /proc's status line `name` ("SigCgt", "ShdPnd"); none
    // once the child has ended.
    std::optional<std::uint64_t> SignalMask(const char* name) const;

    pid_t pid_ = -1;
    int fds_[2] = {-1, -1};  // standard output (when collected), standard error
    std::string outputName_;
    TProcessResult result_;
};

// Everything a pipe or FIFO brings until its last writer has closed it.
std::string ReadUntilClosed(int fd);

// Starts the program with the given arguments (no shell), waits for it and
// returns its exit status, standard output and standard error.
TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const TProcessSetup& setup = {});
