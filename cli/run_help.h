// What trajectories-run says about its options, made from the option table.
#pragma once

#include <string>

// The usage line, shown with every usage error and first in --help.
std::string RunUsage();
// What --help shows after the usage line: the options and the exit statuses.
std::string RunHelp();
// "trajectories-run 1.0": what --version prints.
std::string RunVersion();
