// Files read from folders that others can write to: only a regular file is
// read, so that a named pipe cannot hold the program and a device such as
// /dev/zero cannot fill its memory, and never more than a limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_error.h"

// The file's bytes, as they stood at one moment: a file that changes
// while it is read is read again, and refused when it does not hold still.
// Throws FileError ("'path': reason") for what is not a regular file, is
// larger than `limit` bytes (also when it grows so while it is read) or
// cannot be read.
std::string ReadRegularFile(const std::string& path, std::size_t limit);

// The first `bytes` bytes of a regular file, or all of a shorter one, read
// once; the same refusals, except that a longer file is cut.
std::string ReadRegularFileStart(const std::string& path, std::size_t bytes);

// Cuts a regular file in place back to its first `bytes` (no more than it
// holds), as a resumed output does to what its checkpoint counted. Throws
// FileError with the reason.
void CutRegularFile(const std::string& path, std::uintmax_t bytes);
