#include "cli/output_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/run_options.h"
#include "files/atomic_file.h"
#include "files/streamed_file.h"

namespace {

// Which file a name leads to: its device and inode, or for a file not yet
// there, its folder's and its own name in it.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string NameInFolder;
    bool operator==(const TFileIdentity&) const = default;
};

struct TTarget {
    std::string Option;  // "--png", "--setup", or "standard output"
    std::string Path;
    std::optional<TFileIdentity> Identity;  // none for a terminal or a device such as /dev/null
};

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Terminals and devices such as /dev/null take any number of writers, as
// standard output and standard error share a terminal.
std::optional<TFileIdentity> IdentityOfStat(const struct stat& s)
{
    if (S_ISCHR(s.st_mode)) return std::nullopt;
    return TFileIdentity{s.st_dev, s.st_ino, ""};
}

std::optional<TFileIdentity> IdentityOf(const std::string& option, const std::string& path)
{
    struct stat s = {};
    if (stat(path.c_str(), &s) == 0) return IdentityOfStat(s);
    // Writing through it would make a file wherever it points; replacing it
    // would lose the link.
    if (lstat(path.c_str(), &s) == 0 && S_ISLNK(s.st_mode))
        throw UsageError(option + " '" + path + "': " + DanglingLinkReason);
    const std::string folder = FolderOf(path);
    if (stat(folder.c_str(), &s) != 0 || !S_ISDIR(s.st_mode))
        throw UsageError(option + " '" + path + "': there is no folder '" + folder + "'");
    return TFileIdentity{s.st_dev, s.st_ino, path.substr(path.find_last_of('/') + 1)};
}

std::vector<TTarget> Targets(const TRunOptions& options)
{
    std::vector<TTarget> targets;
    const TKeepOptions& k = options.Keep;
    const TAnalysisOptions& a = options.Analysis;
    const std::pair<const char*, const std::optional<std::string>*> named[] = {
        {"--setup", &k.SetupFile},
        {"--png", &k.Png},
        {"--svg", &k.Svg},
        {"--diagnostics", &a.Diagnostics},
        {"--pairs", &a.Pairs},
        {"--precession", &a.Precession},
        {"--events", &a.Events},
        {"--summary", &a.Summary},
        {"--checkpoint", &options.State.Checkpoint},
        {"--archive", &options.State.Archive}};
    for (const auto& [option, path] : named) {
        if (!*path || **path == "-") continue;
        struct stat s = {};
        // A set-up file that is not there is the reader's to report.
        if (path == &k.SetupFile && stat((*path)->c_str(), &s) != 0) continue;
        targets.push_back({option, **path, IdentityOf(option, **path)});
    }
    // Standard output always takes one output: the state rows, --pixels,
    // --readout, or the one given "-".
    struct stat s = {};
    if (fstat(STDOUT_FILENO, &s) == 0) targets.push_back({"standard output", "", IdentityOfStat(s)});
    return targets;
}

// The frames of a film, as the runner names them.
std::vector<std::filesystem::path> FramesIn(const std::string& folder)
{
    std::vector<std::filesystem::path> frames;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("frame-") && name.ends_with(".png")) frames.push_back(entry.path());
    }
    return frames;
}

std::string Named(const TTarget& t) { return t.Path.empty() ? t.Option : t.Option + " '" + t.Path + "'"; }

}  // namespace

void CheckOutputTargets(const TRunOptions& options)
{
    // The film's folder is made at the first frame; the folder it goes in
    // must be there.
    if (options.Keep.FramesDir) {
        struct stat s = {};
        const std::string& frames = *options.Keep.FramesDir;
        if (stat(frames.c_str(), &s) != 0) IdentityOf("--frames", frames);
        // Frames of an earlier run would mix into this run's film.
        else if (!options.Keep.ReplaceFrames && !options.State.Resume && !FramesIn(frames).empty())
            throw UsageError("--frames '" + frames +
                             "' holds frames of an earlier run; --replace-frames removes them before the run");
    }
    const std::vector<TTarget> targets = Targets(options);
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i].Identity && targets[i].Identity == targets[j].Identity)
                throw UsageError(Named(targets[i]) + " and " + Named(targets[j]) + " are the same file");
}

void RemoveEarlierFrames(const TRunOptions& options)
{
    if (!options.Keep.ReplaceFrames) return;
    for (const std::filesystem::path& frame : FramesIn(*options.Keep.FramesDir)) {
        std::error_code error;
        if (!std::filesystem::remove(frame, error) && error) throw FileError(frame.string(), error.message());
    }
}
