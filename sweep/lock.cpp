/*
 * Takes an exclusive flock on a file without waiting, and lets go of it by closing the descriptor.
 */
#include "sweep/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sweep/plan.h"

std::optional<TLock> TLock::TryTake(const std::string& path, bool keptByChildren)
{
    // Without O_CLOEXEC the descriptor survives exec, and the lock with it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | (keptByChildren ? 0 : O_CLOEXEC), 0644);
    if (fd < 0) throw SweepError("cannot open '" + path + "': " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return TLock(fd);
    // Saved first, as close may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return std::nullopt;
    throw SweepError("cannot lock '" + path + "': " + std::strerror(error));
}

// The -1 keeps the emptied object from closing the descriptor.
TLock::TLock(TLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TLock::~TLock()
{
    if (fd_ >= 0) ::close(fd_);
}
