// A lock on a file that the system lets go of when its holder ends, however
// it ends: a sweep folder while a sweep or a gather works in it, a job while
// its run goes on.
#pragma once

#include <optional>
#include <string>

// Whether a process of this machine holds the lock of `path`, as the
// system's table of locks (/proc/locks) shows it: asked without taking
// the lock, which a job starting meanwhile would then find taken.
bool LockHeldHere(const std::string& path);

class TLock {
public:
    // Takes the lock of `path` (created if need be) when no other process
    // holds it. With `keptByChildren`, the programs this process starts hold
    // it too, until the last of them ends. Throws SweepError when the file
    // cannot be opened.
    static std::optional<TLock> TryTake(const std::string& path, bool keptByChildren);

    TLock(TLock&& other) noexcept;
    TLock& operator=(TLock&&) = delete;
    TLock(const TLock&) = delete;
    ~TLock();

private:
    explicit TLock(int fd) : fd_(fd) {}
    int fd_;
};
