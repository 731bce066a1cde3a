// A real file system that has filled up, as a user's disk does, for the
// tests of every writer of the program: a small tmpfs in a folder of its
// own, filled so that a file is made and then cannot grow (no blocks
// left), or cannot be made at all (no inodes left). Mounting needs the
// right to mount (root); where it is not allowed the tests skip.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

enum class TFill { Blocks, Inodes };

// The steps one at a time, for a test in another language that drives them
// through full_filesystem_tool. Each throws std::runtime_error with the
// reason.
// A new folder under /tmp with the tmpfs mounted on it; false, with the
// reason in `whyNot`, where mounting is not allowed.
bool MountSmallFilesystem(std::string& folder, std::string& whyNot);
// Files that take what is left: every block, or every inode.
void FillUp(const std::filesystem::path& folder, TFill fill);
// Unmounts the tmpfs and removes its folder.
void UnmountSmallFilesystem(const std::filesystem::path& folder);

class TFullFilesystem {
public:
    TFullFilesystem();
    ~TFullFilesystem();
    TFullFilesystem(const TFullFilesystem&) = delete;
    TFullFilesystem& operator=(const TFullFilesystem&) = delete;

    bool Mounted() const { return !folder_.empty(); }
    const std::string& WhyNot() const { return whyNot_; }

    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }
    // A file that was there before, which a failed write must leave as it
    // is; written here with the system's own calls.
    void Put(const std::string& name, const std::string& content) const;
    void Fill(TFill fill) const { FillUp(folder_, fill); }
    // The names in the file system, folders and files, that are not the
    // fillers', sorted.
    std::vector<std::string> OutputNames() const;

private:
    std::filesystem::path folder_;
    std::string whyNot_;
};
