/*
 * Makes a small tmpfs, uses up its blocks or its inodes, and removes it again. The free functions
 * do one step each and throw with the system's reason when one fails; the class ties mounting and
 * unmounting to its lifetime. Files that a test needs beforehand must be put there before filling,
 * as nothing can be added reliably afterwards. The fillers share a name prefix, by which they are
 * left out of the listing.
 */
#include "tests/full_disk/full_filesystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

const std::string FillerName = "filler";

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

bool MountSmallFilesystem(std::string& folder, std::string& whyNot)
{
    // A writable array, because mkdtemp puts the folder's real name in place of the X's.
    char path[] = "/tmp/trajectories-full-XXXXXX";
    if (!mkdtemp(path)) Fail("cannot make a folder for the file system");
    if (mount("tmpfs", path, "tmpfs", 0, "size=64k,nr_inodes=16") != 0) {
        // The reason is taken before rmdir, which may change errno.
        whyNot = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
        rmdir(path);
        return false;
    }
    folder = path;
    return true;
}

void FillUp(const fs::path& folder, TFill fill)
{
    if (fill == TFill::Blocks) {
        const int fd = open((folder / FillerName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) Fail("cannot make the filler");
        const std::string block(4096, 'x');
        // A write that only partly fits returns a short count and the loop goes on; it ends when
        // nothing more is taken.
        while (write(fd, block.data(), block.size()) > 0) {}
        // A last partial page may still be free.
        if (errno == ENOSPC)
            while (write(fd, "x", 1) > 0) {}
        // Fail reads errno, and close may change it, so the error of the last write is carried
        // over.
        const int error = errno;
        close(fd);
        errno = error;
        if (error != ENOSPC) Fail("the filler stopped short of a full disk");
    } else {
        // Empty files use up inodes and need no data blocks. Closing one keeps its inode taken,
        // since its name remains.
        for (int k = 0;; ++k) {
            const int fd = open((folder / (FillerName + "-" + std::to_string(k))).c_str(), O_WRONLY | O_CREAT, 0600);
            if (fd < 0) {
                if (errno != ENOSPC) Fail("the fillers stopped short of a full disk");
                break;
            }
            close(fd);
        }
    }
}

void UnmountSmallFilesystem(const fs::path& folder)
{
    if (umount(folder.c_str()) != 0) Fail("cannot unmount " + folder.string());
    // Runs only after the unmount has worked, when just the mount point is left to remove.
    fs::remove_all(folder);
}

TFullFilesystem::TFullFilesystem()
{
    std::string folder;
    if (MountSmallFilesystem(folder, whyNot_)) folder_ = folder;
}

TFullFilesystem::~TFullFilesystem()
{
    if (!Mounted()) return;
    // A destructor must not throw. The errors of std::filesystem derive from std::runtime_error
    // too, so this also catches a folder that cannot be removed.
    try {
        UnmountSmallFilesystem(folder_);
    } catch (const std::runtime_error&) {
        // A test that failed may leave a file open in it; the tmpfs goes with the machine.
    }
}

void TFullFilesystem::Put(const std::string& name, const std::string& content) const
{
    const int fd = open(Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) Fail("cannot make " + name);
    const bool whole = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(fd);
    if (!whole) Fail("cannot write " + name);
}

std::vector<std::string> TFullFilesystem::OutputNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        const std::string name = fs::relative(entry.path(), folder_).string();
        if (!name.starts_with(FillerName)) names.push_back(name);
    }
    // Directory iteration has no fixed order, so tests can compare the list only once it is
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}
