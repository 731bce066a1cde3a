// Whole files: read at once, and written whole or not at all.
#pragma once

#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadWhole(const std::string& path);

// Writes a temporary file beside `path` and renames it over `path`, so that
// a reader sees the old content or the new, never a part. Throws SweepError.
void WriteAtomically(const std::string& path, const std::string& content);
