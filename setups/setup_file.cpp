#include "setups/setup_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "files/atomic_file.h"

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

// The file's bytes from its start, read with pread so that every reading
// of the descriptor sees the same file from its first byte. The size may
// change while reading: one byte beyond the limit tells.
std::string Contents(int fd, const std::string& path, const std::string& tooLarge)
{
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SetupFileError(path, SystemReason("cannot read"));
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > MaxSetupBytes) throw SetupFileError(path, tooLarge);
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

std::string ReadAll(const std::string& path)
{
    // Non-blocking, so that a named pipe cannot hold the program at open.
    TFileDescriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0) throw SetupFileError(path, SystemReason("cannot open"));
    struct stat info {};
    if (fstat(file.Fd, &info) != 0) throw SetupFileError(path, SystemReason("cannot read"));
    if (S_ISDIR(info.st_mode)) throw SetupFileError(path, "is a folder, not a file");
    if (!S_ISREG(info.st_mode)) throw SetupFileError(path, "is not a regular file");
    const std::string tooLarge = "larger than " + std::to_string(MaxSetupBytes) + " bytes";
    if (static_cast<std::uintmax_t>(info.st_size) > MaxSetupBytes) throw SetupFileError(path, tooLarge);

    // A file rewritten in place while it is read (an editor that saves into
    // the same file) could give the start of one version and the end of
    // another. A reading counts only when the file kept its size and times
    // meanwhile, and the same bytes come once more: a mtime can stay the same
    // across writes within one tick of the clock, the second reading cannot.
    constexpr int kReadings = 4;
    std::string last = Contents(file.Fd, path, tooLarge);
    for (int reading = 1; reading < kReadings; ++reading) {
        struct stat after {};
        if (fstat(file.Fd, &after) != 0) throw SetupFileError(path, SystemReason("cannot read"));
        std::string again = Contents(file.Fd, path, tooLarge);
        const bool steady = Unchanged(info, after) && static_cast<std::uintmax_t>(after.st_size) == last.size();
        if (steady && again == last) return last;
        info = after;
        last = std::move(again);
    }
    throw SetupFileError(path, "changed while it was read: read it again once it has been written");
}

}  // namespace

TSetup ReadSetupFile(const std::string& path)
{
    const std::string text = ReadAll(path);
    try {
        return ParseSetup(text);
    } catch (const SetupError& e) {
        throw SetupFileError(path, e.what());
    }
}

void SaveSetupFile(const std::string& path, const TSetup& setup)
{
    std::string text;
    try {
        text = SetupJson(setup);
    } catch (const SetupError& e) {
        throw SetupFileError(path, std::string("cannot save: ") + e.what());
    }

    try {
        WriteFileAtomically(path, text, "cannot save");
    } catch (const FileError& e) {
        throw SetupFileError(path, e.Reason);
    }
}
