/*
 * Keeps text in a nameless file on disk and hands it back in pieces. Write and ReadBack share one
 * stdio stream and its position, so they can alternate. The first failed open or write stays in
 * error_, after which Write does nothing and ReadBack returns that errno.
 */
#include "files/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string ScratchFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

namespace {

// A file with no name from the start where the file system allows it, else
// one whose name goes at once.
int OpenUnnamed()
{
    const std::string folder = ScratchFolder();
    // With O_TMPFILE, O_EXCL means the file can never be linked to a name later.
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = folder + "/trajectories-scratch-XXXXXX";
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) unlink(name.c_str());
    return named;
}

}  // namespace

TScratchFile::TScratchFile()
{
    const int fd = OpenUnnamed();
    if (fd < 0) {
        error_ = errno;
        return;
    }
    file_ = fdopen(fd, "w+");
    if (!file_) {
        // Saved before close(), which may change errno.
        error_ = errno;
        close(fd);
    }
}

TScratchFile::~TScratchFile()
{
    if (file_) std::fclose(file_);
}

void TScratchFile::Write(std::string_view text)
{
    // Failed() also covers a null file_.
    if (Failed() || text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = errno != 0 ? errno : EIO;
}

int TScratchFile::ReadBack(const std::function<void(std::string_view)>& take) const
{
    if (Failed()) return error_;
    errno = 0;
    // stdio needs a flush or seek between writing and reading; buffered text may meet a full disk
    // only here.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return errno != 0 ? errno : EIO;
    char buffer[1 << 16];
    errno = 0;
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) take(std::string_view(buffer, n));
    const int error = std::ferror(file_) ? (errno != 0 ? errno : EIO) : 0;
    // Without this seek, a Write after a read cut short would overwrite earlier text.
    std::fseek(file_, 0, SEEK_END);
    return error;
}

std::string TScratchFile::Reason() const { return std::strerror(error_); }
