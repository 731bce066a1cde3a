// A temporary beside the file it will become, in the same folder so that it
// takes the file's name at once (files/temporary_names.h says how it is
// named and found again).
#pragma once

#include <memory>
#include <string>

class TTemporaryFile {
public:
    // Makes one for `target`, opened for writing, with the permissions the
    // umask allows of read and write: unnamed where the file system allows,
    // else named. Failed() says when it cannot be made.
    explicit TTemporaryFile(const std::string& target);
    ~TTemporaryFile() { Remove(); }
    TTemporaryFile(TTemporaryFile&& other) noexcept;
    TTemporaryFile& operator=(TTemporaryFile&&) = delete;
    TTemporaryFile(const TTemporaryFile&) = delete;

    bool Failed() const { return fd_ < 0; }
    int Error() const { return error_; }  // errno of the failure
    int Fd() const { return fd_; }
    // Empty while it has no name.
    std::string Name() const { return name_ ? *name_ : std::string(); }
    // Gives an unnamed one a name, for a checkpoint to record; 0 or errno.
    int GiveName();
    // Makes it the file `target`, replacing what was there; 0 or errno.
    // Afterwards it is no longer a temporary.
    int Place(const std::string& target);
    // Unlinks it if it has a name, and closes it.
    void Remove();

private:
    int fd_ = -1;
    int error_ = 0;
    std::string target_;
    // Where the signal handler finds the name: it must not move.
    std::unique_ptr<std::string> name_;
};
