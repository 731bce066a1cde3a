/*
 * Takes and tests whole-file locks made with flock. TryTake opens the file and hands its locked
 * descriptor to a TLock, whose destructor closes it; LockHeldHere takes nothing and looks for the
 * file's device and inode in the system's table.
 */
#include "sweep/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "sweep/plan.h"

std::optional<TLock> TLock::TryTake(const std::string& path, bool keptByChildren)
{
    // The lock belongs to the open file, not the process: without O_CLOEXEC a started program
    // inherits the descriptor, and the lock stands until the last copy is closed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | (keptByChildren ? 0 : O_CLOEXEC), 0644);
    if (fd < 0) throw SweepError("cannot open '" + path + "': " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return TLock(fd);
    // Kept before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return std::nullopt;
    throw SweepError("cannot lock '" + path + "': " + std::strerror(error));
}

TLock::TLock(TLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TLock::~TLock()
{
    if (fd_ >= 0) ::close(fd_);
}

bool LockHeldHere(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the device in hex,
    // the inode in decimal.
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, kind, mode, access, pid, file;
        words >> number >> kind;
        if (kind == "->") words >> kind;  // a process waiting for the lock
        words >> mode >> access >> pid >> file;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream f(file);
        // "08:01:5678" gives major 8, minor 1, inode 5678; left in hex, the inode would read as
        // 22136.
        f >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> inode;
        if (kind == "FLOCK" && f && major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && inode == st.st_ino)
            return true;
    }
    return false;
}
