// Before gather writes: its picture must not take the place of its table or
// of a file the sweep reads, whatever name leads there (a link, "..", a
// hard link).
#pragma once

#include <string>

// The sweep's table, in its folder.
inline const char* const SweepTableFile = "results.csv";

// Throws SweepError naming --png, the file it would replace and why.
void CheckGatherPicture(const std::string& outDir, const std::string& png);
