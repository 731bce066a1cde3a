#include "files/temporary_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kMark = ".trajectories-";
constexpr std::size_t kRandomLength = 6;  // mkstemp's XXXXXX

std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of the file's own name that the temporary's begins with: all of
// it when it fits within NAME_MAX beside the mark and the random part, else
// cut at a character's first byte, so that the name stays valid UTF-8.
std::string KeptName(const std::string& name)
{
    const std::size_t room = NAME_MAX - std::char_traits<char>::length(kMark) - kRandomLength;
    if (name.size() <= room) return name;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::string TemporaryPattern(const std::string& target)
{
    return FolderPart(target) + KeptName(NamePart(target)) + kMark + std::string(kRandomLength, 'X');
}

bool IsTemporaryOf(const std::string& candidate, const std::string& target)
{
    const std::string pattern = TemporaryPattern(target);
    const std::size_t fixed = pattern.size() - kRandomLength;
    if (candidate.size() != pattern.size() || candidate.compare(0, fixed, pattern, 0, fixed) != 0) return false;
    for (std::size_t n = fixed; n < candidate.size(); ++n)
        if (!std::isalnum(static_cast<unsigned char>(candidate[n]))) return false;
    return true;
}

bool LockAsWriter(int fd)
{
    int result;
    do result = flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

namespace {

// The names in `folder` that have the form of some file's temporary, read
// once per folder and process: a film writes thousands of frames into one
// folder, and only what a writer before this process left is of interest.
std::vector<std::string> TemporariesIn(const std::string& folder)
{
    static std::mutex guard;
    static std::map<std::string, std::vector<std::string>> seen;
    const std::lock_guard<std::mutex> lock(guard);
    const auto [found, added] = seen.try_emplace(folder);
    if (!added) return found->second;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::size_t mark = name.rfind(kMark);
        if (mark != std::string::npos && mark + std::char_traits<char>::length(kMark) + kRandomLength == name.size())
            found->second.push_back(folder + name);
    }
    return found->second;
}

}  // namespace

void RemoveStaleTemporariesOf(const std::string& target)
{
    for (const std::string& name : TemporariesIn(FolderPart(target))) {
        if (!IsTemporaryOf(name, target)) continue;
        const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened = {}, named = {};
        // A free lock: its writer is gone. The name must still be the file
        // that was locked, not one made meanwhile.
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(name.c_str(), &named) == 0 && SameFile(opened, named))
            unlink(name.c_str());
        close(fd);
    }
}
