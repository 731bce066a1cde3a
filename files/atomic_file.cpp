#include "files/atomic_file.h"

#include "files/new_file_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteAll(int fd, std::string_view text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view content, const std::string& verb)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw FileError(path, verb + ": " + std::strerror(errno));
    // The first step that fails decides the reason.
    int error = 0;
    const auto step = [&](bool done) {
        if (!done && error == 0) error = errno ? errno : EIO;
        return done;
    };
    errno = 0;
    if (step(fchmod(fd, NewFileMode()) == 0) && step(WriteAll(fd, content))) step(fsync(fd) == 0);
    step(close(fd) == 0);
    if (error == 0) step(rename(temporary.c_str(), path.c_str()) == 0);
    if (error != 0) {
        unlink(temporary.c_str());
        throw FileError(path, verb + ": " + std::strerror(error));
    }
}
