#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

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

// Reads at most `limit` bytes, and one more to tell a longer file.
std::string Read(const std::string& path, std::size_t limit, bool cut)
{
    // Non-blocking, so that a named pipe cannot hold the program at open.
    TFileDescriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0) throw FileError(path, SystemReason("cannot open"), errno);
    struct stat info {};
    if (fstat(file.Fd, &info) != 0) throw FileError(path, SystemReason("cannot read"), errno);
    if (S_ISDIR(info.st_mode)) throw FileError(path, "is a folder, not a file");
    if (!S_ISREG(info.st_mode)) throw FileError(path, "is not a regular file");
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    if (!cut && static_cast<std::uintmax_t>(info.st_size) > limit) throw FileError(path, tooLarge);

    // The size may change while reading.
    std::string text;
    char buffer[65536];
    while (text.size() <= limit) {
        const std::size_t wanted = cut ? std::min(sizeof buffer, limit - text.size()) : sizeof buffer;
        if (wanted == 0) break;
        const ssize_t n = read(file.Fd, buffer, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(path, SystemReason("cannot read"), errno);
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (text.size() > limit) throw FileError(path, tooLarge);
    return text;
}

}  // namespace

std::string ReadRegularFile(const std::string& path, std::size_t limit) { return Read(path, limit, false); }

std::string ReadRegularFileStart(const std::string& path, std::size_t bytes) { return Read(path, bytes, true); }
