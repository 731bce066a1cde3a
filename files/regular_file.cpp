#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Closes the descriptor when it goes out of scope.
struct TFileDescriptor {
    int Fd = -1;
    ~TFileDescriptor()
    {
        if (Fd >= 0) close(Fd);
    }
};

std::string SystemReason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string TooLarge(std::size_t limit) { return "larger than " + std::to_string(limit) + " bytes"; }

// Opens a regular file. Non-blocking, so that a named pipe cannot hold the
// program at open.
int OpenRegular(const std::string& path, struct stat& info)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileError(path, SystemReason("cannot open"), errno);
    TFileDescriptor file{fd};
    if (fstat(fd, &info) != 0) throw FileError(path, SystemReason("cannot read"), errno);
    if (S_ISDIR(info.st_mode)) throw FileError(path, "is a folder, not a file");
    if (!S_ISREG(info.st_mode)) throw FileError(path, "is not a regular file");
    file.Fd = -1;
    return fd;
}

// The file's bytes from its start, read with pread so that every reading
// of the descriptor sees the same file from its first byte, up to `limit`
// and one byte beyond it, which tells a longer file.
std::string Contents(int fd, const std::string& path, std::size_t limit)
{
    std::string text;
    char buffer[65536];
    while (text.size() <= limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t n = pread(fd, buffer, wanted, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(path, SystemReason("cannot read"), errno);
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether the file kept its size and times from one look to the next.
bool Unchanged(const struct stat& before, const struct stat& after)
{
    return before.st_size == after.st_size && SameTime(before.st_mtim, after.st_mtim) &&
           SameTime(before.st_ctim, after.st_ctim);
}

}  // namespace

std::string ReadRegularFile(const std::string& path, std::size_t limit)
{
    struct stat info {};
    const TFileDescriptor file{OpenRegular(path, info)};
    if (static_cast<std::uintmax_t>(info.st_size) > limit) throw FileError(path, TooLarge(limit));

    // A file rewritten in place while it is read (an editor that saves into
    // the same file) could give the start of one version and the end of
    // another. A reading counts only when the file kept its size and times
    // meanwhile, and the same bytes come once more: a mtime can stay the same
    // across writes within one tick of the clock, the second reading cannot.
    constexpr int kReadings = 4;
    auto read = [&] {
        std::string text = Contents(file.Fd, path, limit);
        if (text.size() > limit) throw FileError(path, TooLarge(limit));
        return text;
    };
    std::string last = read();
    for (int reading = 1; reading < kReadings; ++reading) {
        struct stat after {};
        if (fstat(file.Fd, &after) != 0) throw FileError(path, SystemReason("cannot read"), errno);
        std::string again = read();
        const bool steady = Unchanged(info, after) && static_cast<std::uintmax_t>(after.st_size) == last.size();
        if (steady && again == last) return last;
        info = after;
        last = std::move(again);
    }
    throw FileError(path, "changed while it was read: read it again once it has been written");
}

std::string ReadRegularFileStart(const std::string& path, std::size_t bytes)
{
    struct stat info {};
    const TFileDescriptor file{OpenRegular(path, info)};
    std::string text = Contents(file.Fd, path, bytes);
    text.resize(std::min(text.size(), bytes));
    return text;
}

void CutRegularFile(const std::string& path, std::uintmax_t bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileError(path, SystemReason("cannot open"), errno);
    const TFileDescriptor file{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) throw FileError(path, SystemReason("cannot read"), errno);
    if (!S_ISREG(info.st_mode)) throw FileError(path, "is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) < bytes)
        throw FileError(path, "holds fewer than " + std::to_string(bytes) + " bytes");
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0 || fsync(fd) != 0)
        throw FileError(path, SystemReason("cannot cut"), errno);
}
