// Starting a child process and waiting for it: the program and its
// arguments are handed to the system as they are, so no text can become a
// shell line.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <vector>

// A child that could not be started; what() is "cannot start PROGRAM: reason".
class ProcessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TChildSetup {
    std::string Folder;            // the child's working folder; "" for ours
    std::string OutputFile;        // its standard output, created or emptied; "" for ours
    std::string ErrorFile;         // its standard error, likewise
    bool OwnProcessGroup = false;  // a group of its own, which a signal can end whole
    bool AppendOutput = false;     // the output file written on at its end instead of emptied
};

// Starts `command` (a program, found on the PATH when its name has no '/',
// and its arguments). Throws ProcessError when it cannot be started.
pid_t StartChild(const std::vector<std::string>& command, const TChildSetup& setup = {});

// Waits for a started child; its exit status, or 128 + the signal that ended
// it. A signal caught while waiting does not end the wait.
int WaitForChild(pid_t child);

// StartChild, then WaitForChild.
int RunChild(const std::vector<std::string>& command, const TChildSetup& setup = {});

// Runs `command` and returns its exit status and what it wrote to its
// standard output; its standard error is ours, or discarded. Throws
// ProcessError when it cannot be started.
struct TChildOutput {
    int Status;
    std::string Output;
};
TChildOutput RunChildForOutput(const std::vector<std::string>& command, bool discardErrors);
