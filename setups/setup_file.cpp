/*
 * Moves set-ups between files and memory: reading takes in the whole file and then parses it,
 * saving builds the whole text and then hands it to the atomic writer. Failures from either step
 * come out as SetupFileError with the path in front.
 */
#include "setups/setup_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

std::string ReadAll(const std::string& path)
{
    // Non-blocking, so that a named pipe cannot hold the program at open.
    TFileDescriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0) throw SetupFileError(path, SystemReason("cannot open"));
    struct stat info {};
    // Asks about the open descriptor and not the path, so the answers belong to the very file that
    // is read below, even if the path is replaced meanwhile.
    if (fstat(file.Fd, &info) != 0) throw SetupFileError(path, SystemReason("cannot read"));
    if (S_ISDIR(info.st_mode)) throw SetupFileError(path, "is a folder, not a file");
    if (!S_ISREG(info.st_mode)) throw SetupFileError(path, "is not a regular file");
    const std::string tooLarge = "larger than " + std::to_string(MaxSetupBytes) + " bytes";
    if (static_cast<std::uintmax_t>(info.st_size) > MaxSetupBytes) throw SetupFileError(path, tooLarge);

    // The size may change while reading: read one byte beyond the limit to
    // tell.
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.Fd, buffer, sizeof buffer);
        // A signal interrupted the call before it read anything, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SetupFileError(path, SystemReason("cannot read"));
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > MaxSetupBytes) throw SetupFileError(path, tooLarge);
    }
    return text;
}

}  // namespace

TSetup ReadSetupFile(const std::string& path)
{
    // Outside the try block: its errors already name the path and are SetupErrors too, so they
    // would be wrapped twice.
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
        // Built before the disk is touched, so a refused set-up leaves the old file alone.
        text = SetupJson(setup);
    } catch (const SetupError& e) {
        throw SetupFileError(path, std::string("cannot save: ") + e.what());
    }

    try {
        WriteFileAtomically(path, text, "cannot save");
    } catch (const FileError& e) {
        // Passes the bare reason, as SetupFileError adds the path itself.
        throw SetupFileError(path, e.Reason);
    }
}
