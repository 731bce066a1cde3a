#include "sweep/gather_targets.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "sweep/plan.h"

namespace fs = std::filesystem;

namespace {

// What a sweep folder holds beside its jobs, that a picture must not replace.
const char* const KeptFiles[] = {"sweep.txt", "base.json", "sweep.lock", "pending.list", "joblog.txt", "sweep.sbatch"};

// Folders of the sweep whose every file is the sweep's own.
const char* const KeptFolders[] = {"jobs", "slurm"};

// Which file a name leads to: its device and inode, or for a file not yet
// there, its folder's and its own name in it.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string NameInFolder;
    bool operator==(const TFileIdentity&) const = default;
};

std::optional<TFileIdentity> IdentityOf(const fs::path& path)
{
    struct stat s = {};
    if (::stat(path.c_str(), &s) == 0) return TFileIdentity{s.st_dev, s.st_ino, ""};
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (::stat(folder.c_str(), &s) != 0) return std::nullopt;
    return TFileIdentity{s.st_dev, s.st_ino, path.filename().string()};
}

// Whether `path` lies in `folder`, both as the system resolves them.
bool LiesIn(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    if (error) return false;
    const fs::path realFolder = fs::canonical(folder, error);
    if (error) return false;
    const auto [end, unused] = std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
    return end == realFolder.end();
}

}  // namespace

void CheckGatherPicture(const std::string& outDir, const std::string& png)
{
    const fs::path out = outDir;
    const std::optional<TFileIdentity> picture = IdentityOf(png);
    if (!picture) throw SweepError("--png '" + png + "': there is no folder for it");
    if (picture == IdentityOf(out / SweepTableFile))
        throw SweepError("--png '" + png + "' and the table '" + (out / SweepTableFile).string() +
                         "' are the same file");
    for (const char* kept : KeptFiles)
        if (picture == IdentityOf(out / kept))
            throw SweepError("--png '" + png + "' is the sweep's own '" + (out / kept).string() +
                             "'; give another file");
    for (const char* kept : KeptFolders)
        if (LiesIn(png, out / kept))
            throw SweepError("--png '" + png + "' lies in the sweep's own '" + (out / kept).string() +
                             "'; give another file");
}
