// The runner on a real file system that has filled up, as a user's disk
// does: the file is made and then cannot grow (no blocks left), or cannot
// be made at all (no inodes left). Each output ends with status 4, the file
// and the reason, leaves the file that was there before as it was, and
// leaves no temporary file behind. A small tmpfs stands in for the disk;
// where mounting is not allowed the cases are skipped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace fs = std::filesystem;

namespace {

enum class TFill { Blocks, Inodes };

struct FullFilesystemCase {
    const char* Name;
    TFill Fill;
    Args Arguments;    // "out" names the output in the full file system
    std::string File;  // the file the message names, in that file system
};

void PrintTo(const FullFilesystemCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class FullFilesystem : public testing::TestWithParam<FullFilesystemCase> {
protected:
    void SetUp() override
    {
        char path[] = "/tmp/trajectories-full-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr);
        dir_ = path;
        if (mount("tmpfs", path, "tmpfs", 0, "size=64k,nr_inodes=16") != 0)
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override
    {
        if (mounted_) umount(dir_.c_str());
        fs::remove_all(dir_);
    }

    fs::path Path(const std::string& name) const { return dir_ / name; }

    // Files that take what is left: every block, or every inode.
    void FillUp(TFill fill)
    {
        if (fill == TFill::Blocks) {
            const int fd = open(Path("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            const std::string block(4096, 'x');
            while (write(fd, block.data(), block.size()) > 0) {}
            ASSERT_EQ(errno, ENOSPC);
            // A last partial page may still be free.
            while (write(fd, "x", 1) > 0) {}
            close(fd);
        } else {
            for (int k = 0;; ++k) {
                const int fd = open(Path("filler-" + std::to_string(k)).c_str(), O_WRONLY | O_CREAT, 0600);
                if (fd < 0) {
                    ASSERT_EQ(errno, ENOSPC);
                    break;
                }
                close(fd);
            }
        }
    }

    // The names in the file system that are not fillers.
    std::vector<std::string> OutputNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            const std::string name = fs::relative(entry.path(), dir_).string();
            if (name.rfind("filler", 0) != 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    bool mounted_ = false;
};

TEST_P(FullFilesystem, IsStatusFourAndKeepsTheOldFile)
{
    const FullFilesystemCase& c = GetParam();
    // A sequence of frames goes into a folder of its own, with no old frame
    // to keep; every other output replaces an old file.
    const bool frames = c.File != "out";
    if (frames) fs::create_directory(Path("out"));
    else std::ofstream(Path("out")) << "old";
    FillUp(c.Fill);

    Args args = {"--passes", "2000", "--every", "100"};
    for (const std::string& a : c.Arguments) args.push_back(a == "out" ? Path("out").string() : a);
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::File;
    setup.OutputFile = "/dev/null";
    const TProcessResult r = RunCli(args, ".", setup);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write '" + Path(c.File).string() + "': No space left on device\n");
    if (!frames) {
        EXPECT_EQ(FileText(Path("out")), "old");
    }
    EXPECT_EQ(OutputNames(), std::vector<std::string>{"out"});
}

const FullFilesystemCase kCases[] = {
    {"PngNoBlocks", TFill::Blocks, {"--png", "out"}, "out"},
    {"PngNoInodes", TFill::Inodes, {"--png", "out"}, "out"},
    {"SvgNoBlocks", TFill::Blocks, {"--svg", "out"}, "out"},
    {"SvgNoInodes", TFill::Inodes, {"--svg", "out"}, "out"},
    {"DiagnosticsNoBlocks", TFill::Blocks, {"--diagnostics", "out"}, "out"},
    {"DiagnosticsNoInodes", TFill::Inodes, {"--diagnostics", "out"}, "out"},
    {"SummaryNoBlocks", TFill::Blocks, {"--summary", "out"}, "out"},
    {"SummaryNoInodes", TFill::Inodes, {"--summary", "out"}, "out"},
    {"FramesNoBlocks", TFill::Blocks, {"--frames", "out", "--frame-every", "1000"}, "out/frame-000001.png"},
    {"FramesNoInodes", TFill::Inodes, {"--frames", "out", "--frame-every", "1000"}, "out/frame-000001.png"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullFilesystem, testing::ValuesIn(kCases), CaseName<FullFilesystemCase>);

}  // namespace
