// Runs trajectories-run as a child process and collects what it prints.
#pragma once

#include <string>
#include <vector>

struct TProcessResult {
    int Status = -1;  // the exit status, or -1 when the process did not exit normally
    std::string Out;
    std::string Err;
};

// Starts the program with the given arguments (no shell), waits for it and
// returns its exit status, standard output and standard error.
TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args);
