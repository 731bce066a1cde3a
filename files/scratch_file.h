// A file of the program's own that no one else sees, for what a long run
// gathers (its events, its trails' points) so that it costs disk rather
// than memory: unnamed in the temporary folder ($TMPDIR, else /tmp), so
// that it is gone once closed, however the process ends.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// The folder scratch files are made in: $TMPDIR, else /tmp.
std::string ScratchFolder();

class TScratchFile {
public:
    // Failed() says when it cannot be made.
    TScratchFile();
    ~TScratchFile();
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    // From the first failure on nothing more is written.
    void Write(std::string_view text);
    // Hands everything written so far to `take`, piece by piece; writing
    // goes on at the end afterwards. 0, or the errno of a failed read.
    int ReadBack(const std::function<void(std::string_view)>& take) const;

    bool Failed() const { return error_ != 0; }
    // Why the first failure happened: "No space left on device".
    std::string Reason() const;
    int Error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    int error_ = 0;
};
