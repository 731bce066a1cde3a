/*
 * Replaces a file's tail with a new record by cutting, writing and syncing in that order. The
 * first failure is kept in `error`, which skips the steps still to come, leads to the cut back to
 * `keep` and is thrown once the descriptor is closed.
 */
#include "files/appended_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

template <class Call>
auto Uninterrupted(Call call)
{
    decltype(call()) result;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

[[noreturn]] void Fail(const std::string& path, int error) { throw FileError(path, std::strerror(error), error); }

}  // namespace

void AppendRecord(const std::string& path, std::uint64_t keep, std::string_view record)
{
    const int fd = Uninterrupted([&] { return open(path.c_str(), O_WRONLY | O_CLOEXEC); });
    if (fd < 0) Fail(path, errno);
    struct stat s = {};
    int error = fstat(fd, &s) != 0 ? errno : 0;
    // Without this test ftruncate would lengthen a shorter file with zero bytes.
    if (error == 0 && static_cast<std::uint64_t>(s.st_size) < keep) error = EINVAL;
    if (error == 0 && Uninterrupted([&] { return ftruncate(fd, static_cast<off_t>(keep)); }) != 0) error = errno;
    std::size_t written = 0;
    while (error == 0 && written < record.size()) {
        // pwrite may take only part: with keep 100 and 10 of 30 bytes written, the next call
        // writes 20 at offset 110.
        const ssize_t n =
            pwrite(fd, record.data() + written, record.size() - written, static_cast<off_t>(keep + written));
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR) error = errno;
        else if (n == 0) error = EIO;
    }
    if (error == 0 && Uninterrupted([&] { return fsync(fd); }) != 0) error = errno;
    // Back to what it was, so that no half record stays behind a failure.
    if (error != 0) Uninterrupted([&] { return ftruncate(fd, static_cast<off_t>(keep)); });
    // An earlier error takes precedence over one from close.
    if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) Fail(path, error);
}
