// An output written piece by piece that a reader sees whole or not at all:
// a regular file grows under a temporary name beside it and takes its own
// name only when complete; a device or pipe (/dev/stdout, /dev/full, a FIFO)
// cannot be renamed into, so it is written in place with every write and
// the close checked.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "files/file_error.h"

class TStreamedFile {
public:
    // Throws FileError with the system's reason ("No such file or
    // directory") when the file cannot be started.
    explicit TStreamedFile(const std::string& path);
    // Writes to a stream the caller owns, such as standard output; Finish
    // flushes it.
    TStreamedFile(std::FILE* shared, std::string name);
    ~TStreamedFile();
    TStreamedFile(const TStreamedFile&) = delete;
    TStreamedFile& operator=(const TStreamedFile&) = delete;

    // From the first failed write on nothing more is written.
    void Write(std::string_view text);
    // Makes the file complete under its name: flushes, syncs, closes and
    // renames. False when a write or any of these failed; the temporary is
    // then removed and the old file, if any, stays as it was.
    bool Finish();
    // Finish in two steps, for files that belong together: Seal makes the
    // temporary complete (flushes, syncs and closes), so that once every
    // one of them is sealed only the renames are left; Finish then renames.
    // False, with the temporary removed, as for Finish.
    bool Seal();

    bool Failed() const { return error_ != 0; }
    // Why the first failure happened: "No space left on device".
    std::string Reason() const;
    int Error() const { return error_; }  // errno of that failure
    const std::string& Path() const { return path_; }

private:
    void Fail();
    // Unlinks the temporary, if any, and lets the signal handler forget it.
    void RemoveTemporary();

    std::string path_;       // as given
    std::string target_;     // what the temporary is renamed to
    std::string temporary_;  // empty when written in place
    std::FILE* file_ = nullptr;
    int fd_ = -1;  // file_'s descriptor when this file owns it, else -1
    bool sealed_ = false;
    bool finished_ = false;
    int error_ = 0;
};
