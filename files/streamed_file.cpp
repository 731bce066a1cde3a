#include "files/streamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "files/crc32.h"

#include "files/file_error.h"
#include "files/joint_commit.h"
#include "files/retried_stream.h"
#include "files/temporary_names.h"

namespace {

// Devices, pipes and the kernel's own files cannot be renamed into, and a
// temporary beside them would land in /dev or /proc.
bool WrittenInPlace(const std::string& path)
{
    if (path.starts_with("/dev/") || path.starts_with("/proc/")) return true;
    struct stat s = {};
    return stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode);
}

// A symbolic link stays a link: the file it names is replaced. A link that
// leads to no file is refused rather than replaced by one.
std::string RenameTarget(const std::string& path)
{
    struct stat s = {};
    if (lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) throw FileError(path, DanglingLinkReason, ENOENT);
    return resolved;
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

// Whether the file's first `length` bytes have the CRC.
bool BeginsWith(const std::string& path, std::uint64_t length, std::uint32_t crc)
{
    struct stat s = {};
    if (stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode) || static_cast<std::uint64_t>(s.st_size) < length)
        return false;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    char buffer[1 << 16];
    std::uint32_t c = 0;
    std::uint64_t left = length;
    while (left > 0) {
        const std::size_t n = std::fread(buffer, 1, std::min<std::uint64_t>(left, sizeof buffer), in);
        if (n == 0) break;
        c = Crc32(std::string_view(buffer, n), c);
        left -= n;
    }
    std::fclose(in);
    return left == 0 && c == crc;
}

// Where the earlier bytes are: the recorded temporary (a run killed before
// its end), the file itself (a run that ended), or another temporary of the
// file (a run resumed and killed in turn, whose checkpoint was the one
// before).
std::optional<std::string> EarlierSource(const std::string& target, const TEarlierOutput& earlier)
{
    std::vector<std::string> candidates;
    if (IsTemporaryOf(earlier.Temporary, target)) candidates.push_back(earlier.Temporary);
    candidates.push_back(target);
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder.empty() ? std::filesystem::path(".") : folder, error)) {
        const std::string name = (folder.empty() ? entry.path().filename() : entry.path()).string();
        if (IsTemporaryOf(name, target) && name != earlier.Temporary) candidates.push_back(name);
    }
    for (const std::string& c : candidates)
        if (BeginsWith(c, earlier.Length, earlier.Crc)) return c;
    return std::nullopt;
}

}  // namespace

void RemoveLeftTemporariesOf(const std::string& path) { RemoveStaleTemporariesOf(RenameTarget(path)); }

TStreamedFile::TStreamedFile(const std::string& path) : path_(path), target_(path)
{
    Open(path);
    // The temporaries that a killed writer of this file left are of no
    // more use once it is written anew.
    if (temporary_) RemoveStaleTemporariesOf(target_);
}

void TStreamedFile::Open(const std::string& path)
{
    int fd = -1;
    if (WrittenInPlace(path)) {
        fd = Uninterrupted([&] { return open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); });
    } else {
        target_ = RenameTarget(path);
        temporary_ = std::make_unique<TTemporaryFile>(target_);
        if (temporary_->Failed()) {
            errno = temporary_->Error();
            temporary_.reset();
        } else {
            // The stream closes its own descriptor; the temporary keeps one
            // until it takes its name.
            fd = dup(temporary_->Fd());
            if (fd < 0) {
                const int error = errno;
                temporary_.reset();
                errno = error;
            }
        }
    }
    if (fd < 0) {
        const int error = errno;
        throw FileError(path, std::strerror(error), error);
    }
    file_ = OpenRetriedStream(fd);
    if (!file_) {
        const int error = errno;
        close(fd);
        temporary_.reset();
        throw FileError(path, std::strerror(error), error);
    }
    fd_ = fd;
}

TStreamedFile::TStreamedFile(std::FILE* shared, std::string name) : path_(std::move(name)), file_(shared) {}

TStreamedFile::TStreamedFile(const std::string& path, const TEarlierOutput& earlier) : path_(path), target_(path)
{
    std::string source;
    if (!WrittenInPlace(path) && IsTemporaryOf(earlier.Temporary, RenameTarget(path)))
        earlierTemporary_ = earlier.Temporary;
    if (!WrittenInPlace(path) && earlier.Length > 0) {
        const std::string target = RenameTarget(path);
        const std::optional<std::string> found = EarlierSource(target, earlier);
        if (!found)
            throw TEarlierBytesMissing("'" + path + "': the " + std::to_string(earlier.Length) +
                                       " bytes it held at the checkpoint are neither in '" +
                                       (earlier.Temporary.empty() ? target : earlier.Temporary) + "' nor in '" +
                                       target + "' (a file missing, shorter or different)");
        source = *found;
        if (source != target) earlierTemporary_ = source;
    }
    Open(path);
    written_ = earlier.Length;
    crc_ = earlier.Crc;
    if (source.empty()) return;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    char buffer[1 << 16];
    for (std::uint64_t left = earlier.Length; in && left > 0 && !Failed();) {
        const std::size_t n = std::fread(buffer, 1, std::min<std::uint64_t>(left, sizeof buffer), in);
        if (n == 0) break;
        errno = 0;
        if (std::fwrite(buffer, 1, n, file_) != n) Fail();
        left -= n;
    }
    const bool whole = in && !std::ferror(in);
    if (in) std::fclose(in);
    if (!whole || Failed()) {
        const int error = Failed() ? error_ : EIO;
        std::fclose(file_);
        file_ = nullptr;
        fd_ = -1;
        RemoveTemporary();
        throw FileError(path, std::strerror(error), error);
    }
}

TEarlierOutput TStreamedFile::Progress() const { return {temporary_ ? temporary_->Name() : "", written_, crc_}; }

bool TStreamedFile::Sync()
{
    if (Failed() || sealed_ || finished_) return !Failed();
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) Fail();
    errno = 0;
    if (!Failed() && fd_ >= 0 && temporary_ && Uninterrupted([&] { return fsync(fd_); }) != 0) Fail();
    // A checkpoint records the temporary by its name.
    if (!Failed() && temporary_)
        if (const int error = temporary_->GiveName()) error_ = error;
    return !Failed();
}

void TStreamedFile::RemoveEarlierTemporary()
{
    if (earlierTemporary_.empty() || (temporary_ && earlierTemporary_ == temporary_->Name())) return;
    unlink(earlierTemporary_.c_str());
    earlierTemporary_.clear();
}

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
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
        Fail();
        return;
    }
    written_ += text.size();
    crc_ = Crc32(text, crc_);
}

bool TStreamedFile::Seal()
{
    if (sealed_ || finished_) return !Failed();
    sealed_ = true;
    errno = 0;
    if (!Failed() && (std::fflush(file_) != 0 || std::ferror(file_))) Fail();
    if (fd_ < 0) return !Failed();
    errno = 0;
    if (!Failed() && temporary_ && Uninterrupted([&] { return fsync(fd_); }) != 0) Fail();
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
    if (!temporary_ || Failed()) return !Failed();
    if (TJointCommit* commit = TJointCommit::Active()) {
        commit->Add(std::move(*temporary_), target_, path_);
        temporary_.reset();
        return true;
    }
    if (const int error = temporary_->Place(target_)) {
        error_ = error;
        RemoveTemporary();
    }
    temporary_.reset();
    return !Failed();
}

void TStreamedFile::RemoveTemporary()
{
    if (temporary_) temporary_->Remove();
    temporary_.reset();
}

std::string TStreamedFile::Reason() const { return std::strerror(error_); }
