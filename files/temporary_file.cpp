#include "files/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files/temporaries.h"
#include "files/temporary_names.h"

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Everything the process's umask allows of read and write, as a file made
// with open() would get; a temporary from mkstemp has 0600.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

template <class Call>
int Uninterrupted(Call call)
{
    int result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// Links the open file under `name`: through /proc where it is mounted, else
// by the descriptor itself, which the kernel allows to privileged callers.
int LinkAs(int fd, const std::string& name)
{
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return -1;
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
}

bool StillNamed(int fd, const std::string& name)
{
    struct stat opened = {}, named = {};
    return fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

TTemporaryFile::TTemporaryFile(const std::string& target) : target_(target)
{
    fd_ = open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        LockAsWriter(fd_);
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error_ = errno;
        return;
    }
    // A cleaner may take a new temporary for a stale one in the moment
    // before its lock is held; a name that no longer leads to it is made again.
    for (;;) {
        std::string name = TemporaryPattern(target);
        fd_ = mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0 || fchmod(fd_, NewFileMode()) != 0) {
            error_ = errno;
            if (fd_ >= 0) close(fd_), unlink(name.c_str());
            fd_ = -1;
            return;
        }
        if (!LockAsWriter(fd_) || StillNamed(fd_, name)) {
            name_ = std::make_unique<std::string>(std::move(name));
            KeepTemporary(name_->c_str());
            return;
        }
        close(fd_);
    }
}

TTemporaryFile::TTemporaryFile(TTemporaryFile&& other) noexcept
    : fd_(other.fd_), error_(other.error_), target_(std::move(other.target_)), name_(std::move(other.name_))
{
    other.fd_ = -1;
}

int TTemporaryFile::GiveName()
{
    if (name_ || fd_ < 0) return 0;
    for (;;) {
        std::string name = TemporaryPattern(target_);
        // mkstemp's own letters, then the file linked in place of its empty one.
        const int placeholder = mkostemp(name.data(), O_CLOEXEC);
        if (placeholder < 0) return errno;
        close(placeholder);
        unlink(name.c_str());
        if (LinkAs(fd_, name) == 0) {
            name_ = std::make_unique<std::string>(std::move(name));
            KeepTemporary(name_->c_str());
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
}

int TTemporaryFile::Place(const std::string& target)
{
    if (!name_) {
        // Straight in where no file is; else by a name and a rename over it.
        if (LinkAs(fd_, target) == 0) {
            close(fd_);
            fd_ = -1;
            return 0;
        }
        if (errno != EEXIST) return errno;
        if (const int error = GiveName()) return error;
    }
    if (Uninterrupted([&] { return std::rename(name_->c_str(), target.c_str()); }) != 0) return errno;
    ForgetTemporary(name_->c_str());
    name_.reset();
    close(fd_);
    fd_ = -1;
    return 0;
}

void TTemporaryFile::Remove()
{
    if (name_) {
        unlink(name_->c_str());
        ForgetTemporary(name_->c_str());
        name_.reset();
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}
