#include "files/streamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "files/file_error.h"
#include "files/retried_stream.h"
#include "files/temporaries.h"

namespace {

// Everything the process's umask allows of read and write, as a file made
// with open() would get; a temporary from mkstemp has 0600.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Devices, pipes and the kernel's own files cannot be renamed into, and a
// temporary beside them would land in /dev or /proc.
bool WrittenInPlace(const std::string& path)
{
    if (path.starts_with("/dev/") || path.starts_with("/proc/")) return true;
    struct stat s = {};
    return stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode);
}

// A symbolic link stays a link: the file it names is replaced.
std::string RenameTarget(const std::string& path)
{
    struct stat s = {};
    if (lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A call that a signal handler interrupted, made again: opening a FIFO
// waits for its reader, and a network or FUSE file system may report an
// interrupted sync or rename whatever the handler asked for.
template <class Call>
int Uninterrupted(Call call)
{
    int result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

TStreamedFile::TStreamedFile(const std::string& path) : path_(path), target_(path)
{
    int fd = -1;
    if (WrittenInPlace(path)) {
        fd = Uninterrupted([&] { return open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); });
    } else {
        target_ = RenameTarget(path);
        temporary_ = target_ + ".XXXXXX";
        fd = mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd >= 0 && fchmod(fd, NewFileMode()) != 0) {
            const int error = errno;
            close(fd);
            unlink(temporary_.c_str());
            errno = error;
            fd = -1;
        }
    }
    if (fd < 0) {
        const int error = errno;
        throw FileError(path, std::strerror(error), error);
    }
    if (!temporary_.empty()) KeepTemporary(temporary_.c_str());
    file_ = OpenRetriedStream(fd);
    if (!file_) {
        const int error = errno;
        close(fd);
        RemoveTemporary();
        throw FileError(path, std::strerror(error), error);
    }
    fd_ = fd;
}

TStreamedFile::TStreamedFile(std::FILE* shared, std::string name) : path_(std::move(name)), file_(shared) {}

TStreamedFile::~TStreamedFile()
{
    if (finished_ || fd_ < 0) return;
    if (!sealed_) std::fclose(file_);
    RemoveTemporary();
}

// A stream can fail without setting errno, by an error flag left from
// before.
void TStreamedFile::Fail() { error_ = errno != 0 ? errno : EIO; }

void TStreamedFile::Write(std::string_view text)
{
    if (Failed() || text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail();
}

bool TStreamedFile::Seal()
{
    if (sealed_ || finished_) return !Failed();
    sealed_ = true;
    errno = 0;
    if (!Failed() && (std::fflush(file_) != 0 || std::ferror(file_))) Fail();
    if (fd_ < 0) return !Failed();
    errno = 0;
    if (!Failed() && !temporary_.empty() && Uninterrupted([&] { return fsync(fd_); }) != 0) Fail();
    errno = 0;
    if (std::fclose(file_) != 0 && !Failed()) Fail();
    file_ = nullptr;
    if (Failed()) RemoveTemporary();
    return !Failed();
}

bool TStreamedFile::Finish()
{
    if (finished_) return !Failed();
    Seal();
    finished_ = true;
    if (temporary_.empty() || Failed()) return !Failed();
    errno = 0;
    if (Uninterrupted([&] { return std::rename(temporary_.c_str(), target_.c_str()); }) != 0) Fail();
    if (Failed()) RemoveTemporary();
    else ForgetTemporary(temporary_.c_str());
    return !Failed();
}

void TStreamedFile::RemoveTemporary()
{
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    ForgetTemporary(temporary_.c_str());
    temporary_.clear();
}

std::string TStreamedFile::Reason() const { return std::strerror(error_); }
