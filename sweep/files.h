// Whole files of a sweep folder: read as set-ups are read, since anyone
// may have put anything there (a named pipe, a link to a device, a file of
// gigabytes), and written whole or not at all.
#pragma once

#include <cstddef>
#include <string>

// The largest definition (sweep.txt), which holds every varied text, and
// the largest file of a job (its summary, varied texts, arguments, command),
// which hold at most a set-up's texts and some figures.
constexpr std::size_t MaxDefinitionBytes = std::size_t{128} << 20;
constexpr std::size_t MaxJobFileBytes = std::size_t{16} << 20;

// The file's bytes. Throws SweepError ("'path': reason") for what is not a
// regular file, is larger than `limit` or cannot be read.
std::string ReadFolderFile(const std::string& path, std::size_t limit);

// The same, or "" when nothing stands at `path` (a file the sweep writes
// only once it has something to say).
std::string ReadFolderFileIfThere(const std::string& path, std::size_t limit);

// Of a runner's standard error a sweep shows the start of its first line.
constexpr std::size_t MaxMessageLineBytes = 4096;

// The first line of a regular file, cut at `bytes`; "" for anything else.
std::string FirstLineOf(const std::string& path, std::size_t bytes);

// Writes a temporary file beside `path` and renames it over `path`, so that
// a reader sees the old content or the new, never a part. Throws SweepError.
void WriteAtomically(const std::string& path, const std::string& content);
